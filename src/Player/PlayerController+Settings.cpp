// The application's windows asked for from the controller: settings, the update check and about,
// and the settings window's way to the shortcuts panel (the settings it edits are the concerns').
#include "Player/PlayerController.h"
#include "Player/Window/WindowControl.h"

namespace quarl {

void PlayerController::openSettings() {
    emit settingsWindowRequested();
}

void PlayerController::checkForUpdates() {
    emit updateCheckRequested();
}

void PlayerController::showAbout() {
    emit aboutWindowRequested();
}

void PlayerController::showShortcutsInMainWindow() {
    emit mainWindowFrontRequested();
    if (!window_->showShortcuts()) {
        window_->toggleShortcutsHelp();
    }
}

} // namespace quarl
