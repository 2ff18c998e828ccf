// The settings window's side of the controller: opening the window and its way to the shortcuts
// panel in the main window (the settings it edits are the concerns').
#include "Player/PlayerController.h"

namespace quarl {

void PlayerController::openSettings() {
    emit settingsWindowRequested();
}

void PlayerController::checkForUpdates() {
    emit updateCheckRequested();
}

void PlayerController::showShortcutsInMainWindow() {
    emit mainWindowFrontRequested();
    if (!window_->showShortcuts()) {
        window_->toggleShortcutsHelp();
    }
}

} // namespace quarl
