// Recent files: noting opened files, clearing the list and opening one of its entries.
#include "Player/History/HistoryControl.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace quarl {

void HistoryControl::noteRecent(const std::vector<Url>& urls) {
    if (urls.empty()) {
        return;
    }
    // The given URLs first, each at its first place, then the older entries none of them
    // equals; twelve at most. Linear, as a folder of thousands of files passes through here.
    const std::unordered_set<Url> given(urls.begin(), urls.end());
    std::unordered_set<Url> taken;
    std::vector<Url> list;
    for (const Url& url : urls) {
        if (list.size() == 12) {
            break;
        }
        if (taken.insert(url).second) {
            list.push_back(url);
        }
    }
    for (const Url& url : recent_) {
        if (list.size() == 12) {
            break;
        }
        if (!given.count(url) && taken.insert(url).second) {
            list.push_back(url);
        }
    }
    recent_ = std::move(list);
    emit recentChanged();
    prefs_.setRecent(recent_);
}

void HistoryControl::clearRecent() {
    recent_.clear();
    emit recentChanged();
    prefs_.setRecent(recent_);
    hud_.show("clock.arrow.circlepath", "已清除最近打开");
}

void HistoryControl::openRecent(const Url& url) {
    if (!url.isFileUrl()) {
        emit openRemoteRequested(url);
        return;
    }
    std::error_code ec;
    if (std::filesystem::exists(url.path(), ec)) {
        emit openFilesRequested({url});
        return;
    }
    // Moved or deleted: the entry leaves the list.
    hud_.show("questionmark.folder", "文件已不在原处");
    recent_.erase(std::remove(recent_.begin(), recent_.end(), url), recent_.end());
    emit recentChanged();
    prefs_.setRecent(recent_);
}

} // namespace quarl
