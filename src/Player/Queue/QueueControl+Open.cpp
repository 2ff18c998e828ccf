// Opening: files and folders given or dropped, playlist files, subtitle files, the add-songs
// panel, the address prompt and network items.
#include "Player/Queue/QueueControl.h"

#include "Engine/MPVNames.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Transport/TransportControl.h"
#include "PlayerCore/Documents/DocumentFile.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Media/PlaylistFile.h"

#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Media/MediaFormats.h"

#include <QDir>
#include <QPointer>

#include <algorithm>
#include <filesystem>

namespace quarl {

namespace {

bool isPlaylistFile(const Url& url) {
    return MediaFormats::playlists().contains(MediaFormats::lowercasedName(url.pathExtension()));
}

bool isSubtitleFile(const Url& url) {
    return MediaFormats::subtitles().count(MediaFormats::lowercasedName(url.pathExtension())) > 0;
}

// A playlist file's text (UTF-16 after its byte-order mark, else UTF-8, else ISO Latin-1), or none
// when it cannot be read.
std::optional<std::string> readPlaylistText(const Url& url) {
    if (!url.isFileUrl()) {
        return std::nullopt;
    }
    std::optional<std::string> bytes = DocumentFile::read(url.path(), PlaylistFile::maxBytes);
    if (!bytes) {
        return std::nullopt;
    }
    return PlaylistFile::decode(*bytes);
}

// "~" and "~/…" name the home folder; every other path stays as typed.
std::string expandTilde(const std::string& path) {
    if (path == "~" || path.rfind("~/", 0) == 0) {
        return QDir::homePath().toStdString() + path.substr(1);
    }
    return path;
}

} // namespace

void QueueControl::openExpanded(const std::vector<Url>& urls, std::vector<MediaItem> items, bool playNow) {
    // Subtitle files set apart.
    std::vector<Url> subtitles;
    std::copy_if(urls.begin(), urls.end(), std::back_inserter(subtitles), isSubtitleFile);
    // Nothing playable: subtitles for the playing video, or the message.
    if (items.empty()) {
        if (!subtitles.empty() && model_.currentIsVideo()) {
            for (const Url& subtitle : subtitles) {
                addSubtitleFile(subtitle);
            }
            hud_.show("captions.bubble", "已加载字幕");
        } else {
            hud_.show("exclamationmark.circle", "没有可播放的文件");
        }
        return;
    }
    // Recent list: everything given except subtitle files.
    std::vector<Url> recentUrls;
    std::copy_if(urls.begin(), urls.end(), std::back_inserter(recentUrls),
                 [](const Url& url) { return !isSubtitleFile(url); });
    emit recentOpened(recentUrls);
    // Queue: the new items appended (those already there are skipped); a large batch goes in a
    // chunk per turn of the event loop, and the rest follows once it is all in.
    const size_t given = items.size();
    std::vector<MediaItem> firstItems(
        items.begin(), items.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(given, detailsAhead)));
    QPointer<QueueControl> self(this);
    // The message says how many were added, or that they were already there. It comes before
    // playback starts, so that a file failing to start replaces it, not the other way round.
    const auto announce = [self, given, playNow](size_t added) {
        if (added == 0) {
            self->hud_.show("checkmark.circle", given == 1 ? "这首已经在列表里了" : "这些已经都在列表里了");
        } else {
            std::string count = numtext::integer(static_cast<long long>(added));
            self->hud_.show("plus.circle", playNow ? "已添加 " + count + " 项"
                                                   : "已添加 " + count + " 项 · 在卡片和列表的最后");
        }
    };
    // A batch that plays starts its first new item as soon as the chunk holding it is in: the
    // first load never waits for the rest of a long list to go into the queue.
    auto startedEarly = std::make_shared<bool>(false);
    std::function<void(int, size_t)> firstIn;
    if (playNow) {
        firstIn = [self, announce, firstItems, startedEarly](int position, size_t added) {
            if (!self) {
                return;
            }
            *startedEarly = true;
            announce(added);
            self->settleNewItems(firstItems, position, std::nullopt, false);
        };
    }
    appendInChunks(
        std::move(items),
        [self, announce, firstItems, playNow, startedEarly](std::optional<int> start, size_t added) {
            if (!self) {
                return;
            }
            if (*startedEarly) {
                // The rest is in: the carousel takes the whole count and the look-ahead the queue
                // as it now is.
                emit self->rowsEdited(false);
                self->transport_.refreshLookahead();
                emit self->saveRequested();
                return;
            }
            announce(added);
            // Carousel, details and playback: the first new item plays now (from its resume
            // position), or else only the look-ahead is refreshed.
            self->settleNewItems(firstItems, playNow ? start : std::nullopt, std::nullopt, false);
            emit self->saveRequested();
        },
        std::move(firstIn));
}

void QueueControl::openListed(const std::vector<Url>& urls, bool playNow) {
    QPointer<QueueControl> self(this);
    // A playlist file given alone becomes the queue; its turn comes after the requests before it.
    if (urls.size() == 1 && isPlaylistFile(urls.front())) {
        enqueueListing({}, [self, list = urls.front()](std::vector<Url>, std::vector<MediaItem>) {
            if (self) {
                self->loadPlaylist(list);
            }
        });
        return;
    }
    // Anything else is one open: playlist files among the given URLs add their entries in place.
    enqueueListing(urls, [self, playNow](std::vector<Url> given, std::vector<MediaItem> items) {
        if (self) {
            self->openExpanded(given, std::move(items), playNow);
        }
    });
}

std::vector<Url> QueueControl::localFiles(const QList<QUrl>& urls) {
    std::vector<Url> files;
    for (const QUrl& url : urls) {
        // Only local files; a path decoded to a NUL ("%00") names none.
        if (url.isLocalFile()) {
            if (std::optional<Url> file = Url::fromLocalPath(url.toLocalFile().toStdString())) {
                files.push_back(std::move(*file));
            }
        }
    }
    return files;
}

void QueueControl::openUrls(const QList<QUrl>& urls, bool playNow) {
    openListed(localFiles(urls), playNow);
}

std::optional<std::vector<MediaItem>> QueueControl::playlistItems(const Url& url) {
    const std::optional<std::string> text = readPlaylistText(url);
    if (!text) {
        return std::nullopt;
    }
    std::vector<Url> entries = PlaylistFile::parse(*text, Url::fromFilePath(url.deletingLastPathComponent()));
    std::vector<Url> files;
    std::vector<Url> others;
    for (const Url& entry : entries) {
        (entry.isFileUrl() ? files : others).push_back(entry);
    }
    std::vector<MediaItem> items;
    for (const Url& file : expand(files)) {
        items.emplace_back(file);
    }
    for (const Url& other : others) {
        items.emplace_back(other, std::nullopt, other.lastPathComponent());
    }
    return items;
}

void QueueControl::loadPlaylist(const Url& url) {
    std::optional<std::vector<MediaItem>> listed = playlistItems(url);
    if (!listed) {
        hud_.show("exclamationmark.triangle", "读不了这个列表");
        return;
    }
    const std::vector<MediaItem>& items = *listed;
    if (items.empty()) {
        hud_.show("exclamationmark.circle", "列表里没有能播放的文件");
        return;
    }
    // The message first: a first entry that fails to start replaces it.
    hud_.show("music.note.list", "已载入 " + numtext::integer(static_cast<long long>(items.size())) + " 项");
    playAsQueue(items, 0);
    emit recentOpened({url});
    emit saveRequested();
}

void QueueControl::presentOpenPanel(bool folders) {
    emit openPanelRequested(folders);
}

void QueueControl::presentSubtitlePanel() {
    emit subtitlePanelRequested();
}

void QueueControl::addSubtitleFile(const Url& url) {
    if (engine_) {
        engine_->command(
            {mpv::command::subAdd, url.isFileUrl() ? url.path() : url.absoluteString(), "select"});
    }
}

void QueueControl::loadSubtitleFile(const Url& url, bool rereadTracks) {
    addSubtitleFile(url);
    if (rereadTracks) {
        transport_.refreshTracksSoon();
    }
    hud_.show("captions.bubble", "已加载字幕");
}

void QueueControl::addSongs(bool folders) {
    PanelPort::OpenRequest request;
    request.folders = folders;
    request.multiple = true;
    request.button = "添加";
    request.message = folders ? "选择一个或多个文件夹，里面的音乐和视频（含子文件夹）都会加到列表末尾"
                              : "选择一首或多首歌（也可以是视频），加到列表末尾，不打断正在播放的";
    std::optional<std::vector<Url>> chosen = panels_ ? panels_->chooseFiles(request) : std::nullopt;
    if (!chosen || chosen->empty()) {
        lastAddCancelled_ = true;
        return;
    }
    lastAddCancelled_ = false;
    // Adding to a queue that plays never interrupts it; adding to an empty one starts playback.
    const bool playNow = queue().isEmpty();
    openListed(*chosen, playNow);
}

void QueueControl::openURLPrompt() {
    if (!panels_) {
        return;
    }
    std::optional<std::string> answer = panels_->text(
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
        if (std::optional<Url> file = Url::fromLocalPath(expandTilde(typed))) {
            openListed({*file}, true);
        } else {
            hud_.show("exclamationmark.circle", "不是有效的网址");
        }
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
    hud_.show("exclamationmark.circle", "不是有效的网址");
}

void QueueControl::openRemote(const Url& url, bool playNow) {
    // Title: the last path component without its extension, percent escapes decoded; the whole
    // address when that is no text.
    std::string title = url.baseName();
    if (title.empty() || !text::isValidUtf8(title)) {
        title = url.absoluteString();
    }
    MediaItem item(url, std::nullopt, title);
    const QueueModel::Appended appended = model_.append({item});
    const std::optional<int> start = appended.position;
    emit rowsEdited(false);
    emit recentOpened({url});
    // An address already queued is not added again; with playNow its entry plays. The message
    // comes first, so that an address failing to start replaces it.
    if (appended.added == 0) {
        hud_.show("checkmark.circle", "这个网络地址已经在列表里了");
    } else {
        hud_.show("globe", "已添加网络地址");
    }
    if (playNow && start) {
        transport_.play(*start, 0.0);
    } else {
        transport_.refreshLookahead();
    }
    emit saveRequested();
}

void QueueControl::addSongsToViewedPlaylist(bool folders) {
    const std::optional<std::string> id = library_.viewingPlaylistID();
    if (!id || !library_.library().index(*id)) {
        addSongs(folders);
        return;
    }
    PanelPort::OpenRequest request;
    request.folders = folders;
    request.multiple = true;
    request.button = "加入歌单";
    std::optional<std::vector<Url>> chosen = panels_ ? panels_->chooseFiles(request) : std::nullopt;
    if (!chosen || chosen->empty()) {
        return;
    }
    // Folders are listed on a worker, in order with the other listed requests; the playlist the
    // songs were chosen for takes them even when another one is shown by then.
    QPointer<QueueControl> self(this);
    enqueueListing(*chosen, [self, id = *id](std::vector<Url>, std::vector<MediaItem> items) {
        if (!self || items.empty()) {
            return;
        }
        const std::optional<UserPlaylist> shown = self->library_.library().list(id);
        const size_t before = shown ? shown->items.size() : 0;
        self->library_.addToPlaylist(items, id);
        const std::optional<UserPlaylist> after = self->library_.library().list(id);
        if (!after) {
            return;
        }
        for (size_t i = before; i < after->items.size() && i < before + detailsAhead; ++i) {
            self->covers_.ensureDetails(after->items[i]);
        }
    });
}

} // namespace quarl
