// The settings window's commands: the lyrics switch, opening the window and its way to the
// shortcuts panel in the main window (clearing the online caches is with the covers).
#include "Player/PlayerController.h"

#include "System/Prefs/PrefKeys.h"

namespace quarl {

void PlayerController::setLyricsEnabled(bool on, bool quiet) {
    assign(lyricsEnabled_, on, &PlayerController::lyricsEnabledChanged);
    prefs_.setFlag(prefkeys::lyricsAutoSearch.name, on);
    if (!quiet) {
        hud_->show("quote.bubble", on ? "歌词：开（找不到就不显示）" : "歌词：关");
    }
}

void PlayerController::openSettings() {
    emit settingsWindowRequested();
}

void PlayerController::showShortcutsInMainWindow() {
    emit mainWindowFrontRequested();
    if (!commands_.showShortcuts) {
        toggleShortcutsHelp();
    }
}

} // namespace quarl
