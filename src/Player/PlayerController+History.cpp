// Play-history commands: the history panel, clearing it after a confirmation, and replaying
// an entry.
#include "Player/PlayerController.h"

namespace quarl {

void PlayerController::openPlayHistory() {
    assign(commands_.showPlayHistory, true, &PlayerController::showPlayHistoryChanged);
    setTab(MainTab::playlist);
}

void PlayerController::closePlayHistory() {
    assign(commands_.showPlayHistory, false, &PlayerController::showPlayHistoryChanged);
    if (queue_.isEmpty()) {
        setTab(MainTab::nowPlaying);
    }
}

void PlayerController::promptClearPlayHistory() {
    if (!playHistory_.items.empty()) {
        assign(commands_.asksClearPlayHistory, true, &PlayerController::asksClearPlayHistoryChanged);
    }
}

void PlayerController::clearPlayHistory() {
    playHistory_.clear();
    emit playHistoryChanged();
    assign(commands_.asksClearPlayHistory, false, &PlayerController::asksClearPlayHistoryChanged);
    scheduleHistorySave();
    hud_->show("clock.arrow.circlepath", "已清空播放记录");
}

void PlayerController::replayFromHistory(const PlayHistoryItem& entry) {
    const Url url = entry.url();
    if (url.isFileUrl() && !entry.fileExists()) {
        hud_->show("questionmark.folder", "文件已不在原处");
        return;
    }
    // The queue item with the entry's key: a file's path, else the whole address.
    const auto& items = queue_.items();
    for (size_t i = 0; i < items.size(); ++i) {
        const Url& itemUrl = items[i].url;
        if ((itemUrl.isFileUrl() ? itemUrl.path() : itemUrl.absoluteString()) == entry.path) {
            play(static_cast<int>(i), std::nullopt);
            return;
        }
    }
    // Not queued: a file is opened like any other; an address becomes a network item again.
    if (url.isFileUrl()) {
        openListed({url}, true);
    } else {
        openRemote(url, true);
    }
}

} // namespace quarl
