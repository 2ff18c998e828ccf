// Open commands: the add-songs panel, the address prompt and network items.
#include "Player/PlayerController.h"

#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Media/MediaFormats.h"

#include <QDir>
#include <QPointer>

namespace quarl {

namespace {

// "~" and "~/…" name the home folder; every other path stays as typed.
std::string expandTilde(const std::string& path) {
    if (path == "~" || path.rfind("~/", 0) == 0) {
        return QDir::homePath().toStdString() + path.substr(1);
    }
    return path;
}

} // namespace

void PlayerController::addSongs(bool folders) {
    PanelPort::OpenRequest request;
    request.folders = folders;
    request.multiple = true;
    request.button = "添加";
    request.message = folders ? "选择一个或多个文件夹，里面的音乐和视频（含子文件夹）都会加到列表末尾"
                              : "选择一首或多首歌（也可以是视频），加到列表末尾，不打断正在播放的";
    std::optional<std::vector<Url>> chosen = env_.panels ? env_.panels->chooseFiles(request) : std::nullopt;
    if (!chosen || chosen->empty()) {
        commands_.lastAddCancelled = true;
        return;
    }
    commands_.lastAddCancelled = false;
    // Adding to a queue that plays never interrupts it; adding to an empty one starts playback.
    const bool playNow = queue_.isEmpty();
    openListed(*chosen, playNow);
}

void PlayerController::openURLPrompt() {
    if (!env_.panels) {
        return;
    }
    std::optional<std::string> answer = env_.panels->text(
        "url", "打开网址", "输入音频或视频的网络地址（http / https），或本地文件路径", "https://…");
    if (!answer) {
        return;
    }
    const std::string typed = text::trimWhitespace(*answer);
    if (typed.empty()) {
        return;
    }
    // A local path: "/…" or "~…".
    if (typed.front() == '/' || typed.front() == '~') {
        openListed({Url::fromFilePath(expandTilde(typed))}, true);
        return;
    }
    // An address with one of the three schemes, the scheme in any case.
    if (std::optional<Url> url = Url::parse(typed)) {
        const std::string scheme = MediaFormats::lowercasedName(url->scheme());
        if (scheme == "file") {
            openListed({*url}, true);
            return;
        }
        if (scheme == "http" || scheme == "https") {
            openRemote(*url, true);
            return;
        }
    }
    hud_->show("exclamationmark.circle", "不是有效的网址");
}

void PlayerController::openRemote(const Url& url, bool playNow) {
    // Title: the last path component without its extension, percent escapes decoded; the whole
    // address when that is no text.
    std::string title = url.baseName();
    if (title.empty() || !text::isValidUtf8(title)) {
        title = url.absoluteString();
    }
    MediaItem item(url, std::nullopt, title);
    const size_t before = queue_.items().size();
    std::optional<int> start = queue_.append({item});
    if (queue_.items().size() != before) {
        emit queueChanged();
    }
    syncCarouselCount();
    history_->noteRecent({url});
    if (playNow && start) {
        play(*start, 0.0);
    } else {
        refreshLookahead();
    }
    hud_->show("globe", "已添加网络地址");
    scheduleSave();
}

void PlayerController::addSongsToViewedPlaylist(bool folders) {
    const std::optional<std::string> id = library_->viewingPlaylistID();
    if (!id || !library_->library().index(*id)) {
        addSongs(folders);
        return;
    }
    PanelPort::OpenRequest request;
    request.folders = folders;
    request.multiple = true;
    request.button = "加入歌单";
    std::optional<std::vector<Url>> chosen = env_.panels ? env_.panels->chooseFiles(request) : std::nullopt;
    if (!chosen || chosen->empty()) {
        return;
    }
    // Folders are listed on a worker, in order with the other listed requests; the playlist the
    // songs were chosen for takes them even when another one is shown by then.
    QPointer<PlayerController> self(this);
    enqueueListing(*chosen, [self, id = *id](std::vector<Url>, std::vector<MediaItem> items) {
        if (!self || items.empty()) {
            return;
        }
        const std::optional<UserPlaylist> shown = self->library_->library().list(id);
        const size_t before = shown ? shown->items.size() : 0;
        self->library_->addToPlaylist(items, id);
        const std::optional<UserPlaylist> after = self->library_->library().list(id);
        if (!after) {
            return;
        }
        for (size_t i = before; i < after->items.size() && i < before + 24; ++i) {
            self->covers_->ensureDetails(after->items[i]);
        }
    });
}

} // namespace quarl
