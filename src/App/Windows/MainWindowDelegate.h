#pragma once

// What the main window's close button does: quit or minimize, by the close setting.

#include <QObject>
#include <QPointer>

class QWindow;

namespace quarl {

class AppDelegate;
class PlayerController;

// Decides what the main window's close button does: quit the application (through the
// delegate's termination path, which saves first) or only minimize the window, by the
// "windowCloseAction" setting.
class MainWindowDelegate : public QObject {
    Q_OBJECT
public:
    MainWindowDelegate(PlayerController* player, AppDelegate* app);

    // Starts watching a main window (once per window).
    void attach(QWindow* window);

    // Whether the window may close now; minimizes it instead when the setting says so.
    bool windowShouldClose(QWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<PlayerController> player_;
    QPointer<AppDelegate> app_;
};

} // namespace quarl
