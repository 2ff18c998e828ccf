// The main window's close handling.
#include "App/Windows/MainWindowDelegate.h"

#include "App/AppDelegate.h"
#include "Player/PlayerController.h"
#include "Player/Settings/SettingsControl.h"
#include "Player/Window/WindowControl.h"

#include <QCloseEvent>
#include <QWindow>

namespace quarl {

// Sits as an event filter on the main window and steps in before the window handles a close or a
// state change. A close goes to windowShouldClose, which follows the close setting; maximizing the
// pinned mini window is turned into the controller's zoom action. Both pointers are weak, so
// either object may be destroyed first.
MainWindowDelegate::MainWindowDelegate(PlayerController* player, AppDelegate* app)
    : QObject(nullptr), player_(player), app_(app) {}

void MainWindowDelegate::attach(QWindow* window) {
    if (!window || window->property("quarlCloseDelegate").toBool()) {
        return;
    }
    // The mark is on the window itself, so a second attach, even from another delegate, adds no
    // filter.
    window->setProperty("quarlCloseDelegate", true);
    window->installEventFilter(this);
}

bool MainWindowDelegate::windowShouldClose(QWindow* window) {
    // Without a controller there is no setting to ask, so the window simply closes.
    if (!player_) {
        return true;
    }
    if (player_->settings()->closeAction() == WindowCloseAction::quit) {
        if (app_) {
            app_->terminate();
        }
        return true;
    }
    window->showMinimized();
    return false;
}

bool MainWindowDelegate::eventFilter(QObject* watched, QEvent* event) {
    // Maximize (the zoom button) in the mini window brings the normal window back instead.
    if (event->type() == QEvent::WindowStateChange && player_) {
        auto* window = qobject_cast<QWindow*>(watched);
        if (window && (window->windowStates() & Qt::WindowMaximized) && player_->window()->isPinnedMini()) {
            // The maximized bit goes first, so a state change caused by the zoom action does not
            // match this case again.
            window->setWindowStates(window->windowStates() & ~Qt::WindowMaximized);
            player_->window()->windowShouldZoom();
            return false;
        }
    }
    if (event->type() == QEvent::Close) {
        if (auto* window = qobject_cast<QWindow*>(watched)) {
            if (!windowShouldClose(window)) {
                // Ignoring the event refuses the close, and returning true keeps the window from
                // handling it itself.
                event->ignore();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quarl
