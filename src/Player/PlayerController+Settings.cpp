// The settings window's commands: the lyrics switch, clearing the online caches, opening the window
// and its way to the shortcuts panel in the main window.
#include "Player/PlayerController.h"

#include "System/Prefs/PrefKeys.h"

#include <filesystem>
#include <system_error>

namespace quarl {

namespace {

// Deletes every entry of a folder; a folder that cannot be listed and entries that cannot be
// deleted are skipped.
void emptyFolder(const std::filesystem::path& folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        std::filesystem::remove_all(it->path(), ignored);
    }
}

} // namespace

void PlayerController::setLyricsEnabled(bool on, bool quiet) {
    assign(lyricsEnabled_, on, &PlayerController::lyricsEnabledChanged);
    prefs_.setFlag(prefkeys::lyricsAutoSearch.name, on);
    if (!quiet) {
        showHUD("quote.bubble", on ? "歌词：开（找不到就不显示）" : "歌词：关");
    }
}

void PlayerController::clearOnlineCache() {
    // The lyrics cache lives beside the cover cache, in the same cache folder of the player.
    const std::filesystem::path covers = coverService().cache().folder();
    coverService().cache().clearAll();
    emptyFolder(covers.parent_path() / "lyrics");
    covers_.tried.clear();
    covers_.outcome.clear();
    if (!covers_.info.empty()) {
        covers_.info.clear();
        emit coverInfoChanged();
    }
    showHUD("trash", "已清除缓存");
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
