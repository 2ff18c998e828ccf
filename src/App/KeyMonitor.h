#pragma once
// KeyMonitor: the application-wide key and mouse monitor that carries the single-key shortcuts.

#include <QObject>

class QKeyEvent;
class QWindow;

namespace quarl {

class PlayerController;

// An event filter on the application that sees every key and mouse-move event of every window
// before the window does. While a menu or pop-over (native or the window's own QML one) or a modal
// dialog is open, the keys are its own. Otherwise key-down is the player's key dispatch: chords go to the shortcut
// registry from any window (a text field keeps its editing chords), text entry keeps the single
// keys, then the arrows with hold-to-scan, Return and Escape act here and every other single key
// goes to the registry. Key-up of the arrows ends a scan; X11's
// auto-repeat releases are ignored so that a held arrow scans. Mouse movement shows the chrome.
// It also mirrors the main window's full screen into the controller.
class KeyMonitor : public QObject {
    Q_OBJECT
public:
    explicit KeyMonitor(PlayerController& player, QObject* parent = nullptr);

    // Installs the filter on the running application.
    void install();

    // The key-down dispatch for one key event aimed at `window`; true when it was swallowed.
    bool keyDown(QKeyEvent* event, QWindow* window);
    // The key-up monitor; the event always goes on.
    void keyUp(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool textEntryStage(QKeyEvent* event, QWindow* keyWindow, bool& swallow);
    bool keyCodeStage(QKeyEvent* event, QWindow* keyWindow, bool& swallow);
    bool escapeKey(QWindow* keyWindow);
    // Whether a key-down of this event would be taken by the dispatch (so no other shortcut may).
    bool isPlayerKey(const QKeyEvent* event) const;

    PlayerController& player_;
};

} // namespace quarl
