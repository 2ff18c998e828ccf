// Opening files and editing the queue.
#include "Player/PlayerController.h"

#include "PlayerCore/Documents/DocumentFile.h"
#include "PlayerCore/Media/MediaFormats.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Media/PlaylistFile.h"
#include "System/TestHooks/TestHooks.h"
#include "PlayerCore/Foundation/UnicodeText.h"

#include <QPointer>

#include <algorithm>
#include <filesystem>

namespace quarl {

namespace {

// Turns opened files, folders and playlists into queue items, and edits the queue that holds them.
// An open request passes from openUrls to openListed, whose callback either replaces the queue
// through loadPlaylist or appends through openExpanded. The edits share one order: change queue_,
// emit queueChanged, bring the carousel count into line, then start, stop or look ahead. Playing
// comes after the change because play takes a row of the new queue. The engine may be absent, so
// its commands are guarded and the queue still changes without it.
bool isPlaylistFile(const Url& url) {
    return MediaFormats::playlists().contains(MediaFormats::lowercasedName(url.pathExtension()));
}

bool isSubtitleFile(const Url& url) {
    return MediaFormats::subtitles().count(MediaFormats::lowercasedName(url.pathExtension())) > 0;
}

// Goes by the leading dot of the last path component, so ".cache" is hidden while "a.b" is not; a
// path with no file name counts as visible.
bool isHidden(const std::filesystem::path& path) {
    std::string name = path.filename().string();
    return !name.empty() && name.front() == '.';
}

// Reads a text file as UTF-8 (a byte order mark included, the parser skips it), or as ISO Latin-1
// when the bytes are no valid UTF-8.
std::optional<std::string> readPlaylistText(const std::filesystem::path& path) {
    std::optional<std::string> text = DocumentFile::read(path, PlaylistFile::maxBytes);
    // A failed read and valid UTF-8 leave by the same return, so an empty optional still means the
    // file could not be read.
    if (!text || text::isValidUtf8(*text)) {
        return text;
    }
    // Latin-1 gives each byte a character of its own, so this step cannot fail: the byte E9
    // becomes U+00E9, stored as the two UTF-8 bytes C3 A9.
    return QString::fromLatin1(QByteArray::fromStdString(*text)).toStdString();
}

} // namespace

// Flattens the given URLs into playable files. The order of the arguments is kept, and a folder's
// files take the folder's place as one sorted block. Remote URLs, missing paths and unplayable
// files drop out silently, so the result may be empty and callers have to check for that.
std::vector<Url> PlayerController::expand(const std::vector<Url>& urls) {
    namespace fs = std::filesystem;
    std::vector<Url> result;
    for (const Url& url : urls) {
        if (!url.isFileUrl()) {
            continue;
        }
        std::error_code ec;
        fs::path path(url.path());
        fs::file_status status = fs::status(path, ec);
        if (ec || !fs::exists(status)) {
            continue;
        }
        if (fs::is_directory(status)) {
            // Links inside the folder are taken only when they name a file inside it; linked
            // folders are never entered, so a link cycle cannot make the walk loop.
            const fs::path root = fs::canonical(path, ec);
            if (ec) {
                continue;
            }
            // The trailing slash keeps the prefix test on whole folder names: with "/music/" a
            // target in "/music2" does not match. The root folder already ends in a slash and must
            // not get a second one.
            const std::string rootPrefix = root.string() == "/" ? "/" : root.string() + "/";
            std::vector<std::string> block;
            fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
            if (ec) {
                continue;
            }
            // increment(ec) reports a failure through ec instead of throwing. A walk cut short
            // this way still keeps the files gathered so far, which are sorted and added below.
            for (fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
                if (ec) {
                    break;
                }
                if (isHidden(it->path())) {
                    // Skipping the entry alone would still let the walk descend into a hidden
                    // folder, so its recursion is switched off too. A link needs no such step,
                    // because the iterator does not follow linked folders.
                    if (it->is_directory(ec) && !it->is_symlink(ec)) {
                        it.disable_recursion_pending();
                    }
                    continue;
                }
                Url file = Url::fromFilePath(it->path().string());
                if (!MediaFormats::isPlayable(file)) {
                    continue;
                }
                if (it->is_symlink(ec)) {
                    // The target is resolved before the comparison, as is root above, so both
                    // sides are free of links and "..". A given folder that is itself a link
                    // therefore still matches its own files.
                    const fs::path target = fs::canonical(it->path(), ec);
                    if (ec || target.string().rfind(rootPrefix, 0) != 0 || !fs::is_regular_file(target, ec)) {
                        continue;
                    }
                } else if (!it->is_regular_file(ec)) {
                    continue;
                }
                // A link is stored under its own path and not its target's, so it sorts by the
                // name seen in the folder.
                block.push_back(it->path().string());
            }
            // Directory order is unspecified, hence the sort. Natural comparison puts "track 2"
            // before "track 10", and since whole paths are compared, subfolder names take part as
            // well.
            std::stable_sort(block.begin(), block.end(), [](const std::string& a, const std::string& b) {
                return text::naturalCompareCaseInsensitive(a, b) < 0;
            });
            for (const std::string& file : block) {
                result.push_back(Url::fromFilePath(file));
            }
        } else if (MediaFormats::isPlayable(url)) {
            result.push_back(url);
        }
    }
    return result;
}

// Takes both the URLs as given and the items made from them: the URLs serve the subtitles and the
// recent list, the items serve the queue. Subtitles are loaded here only when there is nothing
// playable beside them and a video is current.
void PlayerController::openExpanded(const std::vector<Url>& urls, std::vector<MediaItem> items, bool playNow) {
    // Subtitle files set apart.
    std::vector<Url> subtitles;
    std::copy_if(urls.begin(), urls.end(), std::back_inserter(subtitles), isSubtitleFile);
    // Nothing playable: subtitles for the playing video, or the message.
    if (items.empty()) {
        if (!subtitles.empty() && isVideo()) {
            // Each file is added with the "select" flag, so with several of them the last one ends
            // up selected.
            for (const Url& subtitle : subtitles) {
                addSubtitleFile(subtitle);
            }
            hud_->show("captions.bubble", "已加载字幕");
        } else {
            hud_->show("exclamationmark.circle", "没有可播放的文件");
        }
        return;
    }
    // Recent list: everything given except subtitle files.
    std::vector<Url> recentUrls;
    std::copy_if(urls.begin(), urls.end(), std::back_inserter(recentUrls),
                 [](const Url& url) { return !isSubtitleFile(url); });
    history_->noteRecent(recentUrls);
    // Queue: the new items appended (those already there are skipped); a large batch goes in a
    // chunk per turn of the event loop, and the rest follows once it is all in.
    const size_t given = items.size();
    // Copied before items is moved away below, as is the count in given; the callback needs both
    // after the items are gone.
    std::vector<MediaItem> firstItems(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(given, 24)));
    QPointer<PlayerController> self(this);
    appendInChunks(std::move(items), [self, given, firstItems, playNow](std::optional<int> start, size_t added) {
        if (!self) {
            return;
        }
        // Carousel and details: the new count, and details for the first 24 items.
        self->syncCarouselCount();
        for (const MediaItem& item : firstItems) {
            self->covers_->ensureDetails(item);
        }
        // Playback: the first new item now, or else only the look-ahead refreshed.
        if (playNow && start) {
            // The callback's start row is used, not the end of the queue, because by now the whole
            // batch has been appended behind it.
            self->play(*start, std::nullopt);
        } else {
            self->refreshLookahead();
        }
        // Message: how many were added, or that they were already there.
        if (added == 0) {
            self->hud_->show("checkmark.circle", given == 1 ? "这首已经在列表里了" : "这些已经都在列表里了");
        } else {
            std::string count = numtext::integer(static_cast<long long>(added));
            self->hud_->show("plus.circle",
                          playNow ? "已添加 " + count + " 项" : "已添加 " + count + " 项 · 在卡片和列表的最后");
        }
        self->scheduleSave();
    });
}

// A single playlist file replaces the queue and starts playing whatever playNow says; any other
// selection is appended. The QPointer covers a controller destroyed before the listing is done.
void PlayerController::openListed(const std::vector<Url>& urls, bool playNow) {
    QPointer<PlayerController> self(this);
    enqueueListing(urls, [self, playNow](std::vector<Url> given, std::vector<MediaItem> items) {
        if (!self) {
            return;
        }
        if (given.size() == 1 && isPlaylistFile(given.front())) {
            self->loadPlaylist(given.front());
        } else {
            self->openExpanded(given, std::move(items), playNow);
        }
    });
}

void PlayerController::openUrls(const QList<QUrl>& urls, bool playNow) {
    std::vector<Url> list;
    for (const QUrl& url : urls) {
        // Only local files are opened this way.
        if (url.isLocalFile()) {
            list.push_back(Url::fromFilePath(url.toLocalFile().toStdString()));
        }
    }
    openListed(list, playNow);
}

// Replaces the queue with the playlist's entries and plays from the first. The failure paths
// return before the engine is stopped or the queue touched, so an unreadable or empty playlist
// leaves the current playback alone.
void PlayerController::loadPlaylist(const Url& url) {
    auto text = url.isFileUrl() ? readPlaylistText(url.path()) : std::nullopt;
    if (!text) {
        hud_->show("exclamationmark.triangle", "读不了这个列表");
        return;
    }
    // The playlist's own folder goes along as the base for entries written as relative paths.
    std::vector<Url> entries = PlaylistFile::parse(*text, Url::fromFilePath(url.deletingLastPathComponent()));
    std::vector<Url> files;
    std::vector<Url> others;
    for (const Url& entry : entries) {
        (entry.isFileUrl() ? files : others).push_back(entry);
    }
    std::vector<MediaItem> items;
    // Local entries pass through expand, so missing files vanish and a folder entry becomes its
    // files. Remote ones cannot be checked on disk and are taken as they are, titled by their last
    // path component.
    for (const Url& file : expand(files)) {
        items.emplace_back(file);
    }
    for (const Url& other : others) {
        items.emplace_back(other, std::nullopt, other.lastPathComponent());
    }
    if (items.empty()) {
        hud_->show("exclamationmark.circle", "列表里没有能播放的文件");
        return;
    }
    if (engine_) {
        engine_->command({mpv::command::stop});
    }
    queue_.replace(items, 0);
    emit queueChanged();
    syncCarouselCount();
    for (size_t i = 0; i < items.size() && i < 24; ++i) {
        covers_->ensureDetails(items[i]);
    }
    play(0, 0.0);
    hud_->show("music.note.list", "已载入 " + numtext::integer(static_cast<long long>(items.size())) + " 项");
    // The playlist itself enters the recent list, not its tracks.
    history_->noteRecent({url});
    scheduleSave();
}

void PlayerController::presentOpenPanel(bool folders) {
    emit openPanelRequested(folders);
}

void PlayerController::presentSubtitlePanel() {
    emit subtitlePanelRequested();
}

// mpv takes a plain path for a local file and the full URL for anything else.
void PlayerController::addSubtitleFile(const Url& url) {
    if (engine_) {
        engine_->command(
            {mpv::command::subAdd, url.isFileUrl() ? url.path() : url.absoluteString(), "select"});
    }
}

void PlayerController::loadSubtitleFile(const Url& url, bool rereadTracks) {
    addSubtitleFile(url);
    if (rereadTracks) {
        refreshTracksSoon();
    }
    hud_->show("captions.bubble", "已加载字幕");
}

void PlayerController::selectSubtitle(std::optional<int> track) {
    if (engine_) {
        // "no" is mpv's value for showing no subtitle track, used when track is empty.
        engine_->setString(mpv::property::sid, track ? numtext::integer(*track) : std::string("no"));
    }
    refreshTracksSoon();
}

void PlayerController::selectAudioTrack(int track) {
    if (engine_) {
        engine_->setString(mpv::property::aid, numtext::integer(track));
    }
    refreshTracksSoon();
}

// Removing another row leaves playback running and just refreshes the look-ahead. Removing the
// current row plays whichever item the queue then names as current, or clears the playing state
// when nothing is left.
void PlayerController::remove(int index) {
    // Both values are read before the removal: the index tells whether the playing item was hit,
    // and the count tells whether anything was removed at all.
    std::optional<int> before = queue_.currentIndex();
    size_t count = queue_.items().size();
    queue_.remove(index);
    if (queue_.items().size() != count) {
        emit queueChanged();
    }
    syncCarouselCount();
    if (!before || *before != index) {
        refreshLookahead();
    } else if (queue_.items().size() != count) {
        if (!queue_.items().empty()) {
            play(queue_.currentIndex().value_or(0), 0.0);
        } else {
            if (engine_) {
                engine_->command({mpv::command::stop});
            }
            forgetEngineLoads();
            setHasMedia(false);
            setIsPlaying(false);
            stopClockKeepingPosition();
            applyDisplayAwakeRule();
            // Nothing is playing any more: the desktop's Now Playing display must not keep the
            // removed item.
            if (nowPlaying_) {
                nowPlaying_->clear();
            }
        }
    }
    scheduleSave();
}

// Moves one row even when several are given: for indexes {4, 2, 7} it is row 2. The destination is
// a gap between rows, counted before the move.
void PlayerController::move(const std::vector<int>& indexes, int to) {
    if (indexes.empty()) {
        return;
    }
    // The indexes are a set: its first member is the smallest, whatever order the list has.
    PlayQueue before = queue_;
    queue_.move(*std::min_element(indexes.begin(), indexes.end()), to);
    if (!(queue_ == before)) {
        emit queueChanged();
    }
    syncCarouselCount();
    if (auto index = queue_.currentIndex()) {
        carousel_.jump(*index, true);
        emit carouselChanged();
        runCarousel();
    }
    refreshLookahead();
    scheduleSave();
}

// Unlike removing the last item, this also resets the duration and position, so the play bar
// returns to zero.
void PlayerController::clearQueue() {
    if (engine_) {
        engine_->command({mpv::command::stop});
    }
    forgetEngineLoads();
    queue_.replace({}, 0);
    emit queueChanged();
    setHasMedia(false);
    setIsPlaying(false);
    stopClockKeepingPosition();
    applyDisplayAwakeRule();
    setDuration(std::nullopt);
    // basePos_ is the position the running clock counts from, so it is zeroed together with the
    // visible position.
    basePos_ = 0;
    setPosition(0);
    syncCarouselCount();
    if (nowPlaying_) {
        nowPlaying_->clear();
    }
    scheduleSave();
}

void PlayerController::revealInFinder(const MediaItem& item) {
    if (!item.url.isFileUrl()) {
        hud_->show("globe", "网络地址没有本地文件");
        return;
    }
    // Under the self-test the request is logged instead of emitted, so no file manager window
    // opens.
    if (env_.selfTest) {
        TestHooks::log("reveal " + item.url.path());
        hud_->show("folder", "在文件管理器中显示");
        return;
    }
    emit revealRequested(QString::fromStdString(item.url.path()));
}

// Makes items the whole queue and starts at row, which has to be an index into items because it
// names both the queue's current entry and the one to play.
void PlayerController::playAsQueue(const std::vector<MediaItem>& items, int row) {
    if (engine_) {
        engine_->command({mpv::command::stop});
    }
    queue_.replace(items, row);
    emit queueChanged();
    syncCarouselCount();
    for (size_t i = 0; i < items.size() && i < 24; ++i) {
        covers_->ensureDetails(items[i]);
    }
    play(row, 0.0);
}

} // namespace quarl
