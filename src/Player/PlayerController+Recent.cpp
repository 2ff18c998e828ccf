// Recent files: clearing the list and opening one of its entries.
#include "Player/PlayerController.h"

#include <algorithm>
#include <filesystem>

namespace quarl {

void PlayerController::clearRecent() {
    recent_.clear();
    emit recentChanged();
    prefs_.setRecent(recent_);
    hud_->show("clock.arrow.circlepath", "已清除最近打开");
}

void PlayerController::openRecent(const Url& url) {
    if (!url.isFileUrl()) {
        openRemote(url, true);
        return;
    }
    std::error_code ec;
    if (std::filesystem::exists(url.path(), ec)) {
        openListed({url}, true);
        return;
    }
    // Moved or deleted: the entry leaves the list.
    hud_->show("questionmark.folder", "文件已不在原处");
    recent_.erase(std::remove(recent_.begin(), recent_.end(), url), recent_.end());
    emit recentChanged();
    prefs_.setRecent(recent_);
}

} // namespace quarl
