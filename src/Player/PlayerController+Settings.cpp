// The settings window's side of the controller: its repeat picker's command, opening the window and
// its way to the shortcuts panel in the main window (the settings it edits are the concerns').
#include "Player/PlayerController.h"

#include "PlayerCore/Media/RepeatMode.h"

namespace quarl {

void PlayerController::chooseRepeatMode(const QString& name) {
    if (const auto mode = fromString<RepeatMode>(name.toStdString())) {
        setRepeat(*mode);
    }
}

void PlayerController::openSettings() {
    emit settingsWindowRequested();
}

void PlayerController::showShortcutsInMainWindow() {
    emit mainWindowFrontRequested();
    if (!window_->showShortcuts()) {
        window_->toggleShortcutsHelp();
    }
}

} // namespace quarl
