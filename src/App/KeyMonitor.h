#pragma once
// KeyMonitor: the application-wide key and mouse monitor that carries the single-key shortcuts.

#include "Menus/KeyTable.h"

#include <QObject>

class QKeyEvent;
class QWindow;

namespace quarl {

class PlayerController;
class ShortcutRegistry;

// An event filter on the application that sees every key and mouse-move event of every window
// before the window does. It only decides who gets a key: while a menu or pop-over (native or the
// window's own QML one) or a modal dialog is open, the keys are its own; the shown cover viewer
// takes its keys first; a focused text field keeps its single keys and editing chords (Escape
// leaves a layer over it); an auxiliary window closes on its Escape. Every other key goes to the
// key table through the shortcut registry, which also ends a scan when a key comes up. Mouse
// movement shows the chrome. It also mirrors the main window's full screen into the controller.
class KeyMonitor : public QObject {
    Q_OBJECT
public:
    KeyMonitor(PlayerController& player, ShortcutRegistry& shortcuts, QObject* parent = nullptr);

    // Installs the filter on the running application.
    void install();

    // The key-down dispatch for one key event aimed at `window`; true when it was swallowed.
    bool keyDown(QKeyEvent* event, QWindow* window);
    // The key-up monitor; the event always goes on.
    void keyUp(QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key while a text field has the focus: Escape that leaves a layer over the field.
    bool fieldEscape(QKeyEvent* event, QWindow* keyWindow);
    // Where a key given to the table applies now.
    KeyPlace place() const;
    // Whether a key-down of this event would be taken by the dispatch (so no other shortcut may).
    bool isPlayerKey(const QKeyEvent* event) const;

    PlayerController& player_;
    ShortcutRegistry& shortcuts_;
};

} // namespace quarl
