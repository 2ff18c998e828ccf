// CoverControl+Details: reading each item's tags, cover and properties once in the background,
// applying them on the GUI thread, the prefetch window and the properties card commands.

#include "Player/Covers/CoverControl.h"

#include "Player/Library/LibraryControl.h"
#include "Player/PlayerController.h"

#include "Media/FFmpegProbe.h"
#include "Media/MetadataReader.h"
#include "PlayerCore/Covers/PrefetchWindow.h"
#include "PlayerCore/Tags/CustomTags.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

namespace quarl {

namespace {

// Runs `work` on the worker pool and hands its result to `apply` on the GUI thread, only while
// the concern still exists.
template <typename Work, typename Apply> void inBackground(CoverControl* covers, Work work, Apply apply) {
    QPointer<CoverControl> guard(covers);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), apply = std::move(apply)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, apply = std::move(apply), result = std::move(result)]() mutable {
                if (guard) {
                    apply(*guard, std::move(result));
                }
            },
            Qt::QueuedConnection);
    });
}

} // namespace

const MediaDetails* CoverControl::details(const MediaItem& item) const {
    const auto found = itemDetails_.details.find(item.id());
    return found != itemDetails_.details.end() ? &found->second : nullptr;
}

void CoverControl::forgetDetails(const std::string& path) {
    itemDetails_.details.erase(path);
}

void CoverControl::ensureDetails(const MediaItem& item) {
    const std::string path = item.id();
    if (const auto cached = itemDetails_.details.find(path); cached != itemDetails_.details.end()) {
        // Read before: an entry queued anew from its bare address (a playlist file, a user
        // playlist) takes what was read, as the read's own return would have given it.
        if (!(cached->second.item == item)) {
            QMetaObject::invokeMethod(
                this,
                [this, path] {
                    const auto still = itemDetails_.details.find(path);
                    if (still == itemDetails_.details.end()) {
                        return;
                    }
                    const MediaItem& read = still->second.item;
                    const MediaItem* current = player_.current();
                    const bool currentChanges = current != nullptr && current->id() == path && !(*current == read);
                    // Only a change is applied and announced.
                    player_.updateQueuedItem(read);
                    if (currentChanges) {
                        player_.transport()->learnDuration(read.duration);
                        player_.transport()->pushNowPlaying();
                    }
                },
                Qt::QueuedConnection);
        }
        return;
    }
    if (itemDetails_.loading.count(path) != 0) {
        return;
    }
    itemDetails_.loading.insert(path);
    const uint64_t generation = itemDetails_.generation[path];
    inBackground(
        this, [item, read = services_.readDetails, tags = customTags_] { return read(item, *tags); },
        [path, generation](CoverControl& controller, MediaDetails details) {
            // A read begun before the file changed holds what the file was: the newer read wins.
            if (controller.itemDetails_.generation[path] != generation) {
                return;
            }
            controller.applyDetails(path, std::move(details));
        });
}

void CoverControl::fileChanged(const std::string& path) {
    ++itemDetails_.generation[path];
    itemDetails_.loading.erase(path);
    forgetDetails(path);
}

void CoverControl::applyDetails(const std::string& path, MediaDetails read) {
    itemDetails_.loading.erase(path);
    // The cache keeps everything but the cover picture and its bytes.
    MediaDetails cached = read;
    cached.coverImage.reset();
    cached.coverData.reset();
    itemDetails_.details[path] = std::move(cached);
    if (read.properties) {
        storeProperties(path, *read.properties);
    }
    const MediaItem* before = player_.current();
    const bool isCurrent = before != nullptr && before->id() == path;
    // The queued item takes the file's tags, kind and duration (only a change is announced).
    player_.updateQueuedItem(read.item);
    coverArrived(read.item, read);
    emit detailsChanged(QString::fromStdString(path));
    if (isCurrent && player_.current() != nullptr && player_.current()->id() == path) {
        player_.transport()->learnDuration(read.item.duration);
        updatePaletteForCurrent();
        player_.transport()->pushNowPlaying();
    }
}

void CoverControl::prefetchAround(int index) {
    const auto window = PrefetchWindow::around(index, static_cast<int>(player_.queue().items().size()));
    if (!window) {
        return;
    }
    prefetchCovers(window->low, window->high); // Covers: pin the window
    for (int i = window->low; i <= window->high; ++i) {
        ensureDetails(player_.queue().items()[static_cast<size_t>(i)]);
        reloadArt(player_.queue().items()[static_cast<size_t>(i)]); // Covers: only an evicted one
    }
}

void CoverControl::prefetchAroundCurrent() {
    if (const std::optional<int> index = player_.queue().currentIndex()) {
        prefetchAround(*index);
    }
}

void CoverControl::storeProperties(const std::string& id, FileProperties properties) {
    auto& known = itemDetails_.fileProperties;
    if (const auto found = known.find(id); found != known.end() && found->second == properties) {
        return;
    }
    known[id] = std::move(properties);
    emit filePropertiesChanged();
}

void CoverControl::toggleProperties(const QString& id) {
    const std::string key = id.toStdString();
    if (itemDetails_.flippedRowID == key) {
        closeProperties();
        return;
    }
    assign(itemDetails_.flippedRowID, std::optional<std::string>(key), &CoverControl::flippedRowIDChanged);
    loadProperties(id);
}

void CoverControl::closeProperties() {
    if (itemDetails_.flippedRowID) {
        assign(itemDetails_.flippedRowID, std::optional<std::string>(), &CoverControl::flippedRowIDChanged);
    }
}

void CoverControl::loadProperties(const QString& id) {
    const std::string key = id.toStdString();
    if (itemDetails_.fileProperties.count(key) != 0) {
        return;
    }
    const auto cached = itemDetails_.details.find(key);
    if (cached != itemDetails_.details.end() && cached->second.properties) {
        storeProperties(key, *cached->second.properties);
        return;
    }
    // The item: the queue's first, else the shown user playlist's first (no other playlist).
    const auto byID = [&](const MediaItem& item) { return item.id() == key; };
    std::optional<MediaItem> found;
    const auto& items = player_.queue().items();
    if (const auto queued = std::find_if(items.begin(), items.end(), byID); queued != items.end()) {
        found = *queued;
    } else if (const std::optional<UserPlaylist> shown = library_.viewingPlaylist()) {
        if (const auto listed = std::find_if(shown->items.begin(), shown->items.end(), byID);
            listed != shown->items.end()) {
            found = *listed;
        }
    }
    if (!found) {
        return;
    }
    const MediaItem base = cached != itemDetails_.details.end() ? cached->second.item : *found;
    const uint64_t generation = itemDetails_.generation[key];
    inBackground(
        this,
        [base, tags = customTags_] {
            const auto probed = base.url.isFileUrl() ? FFmpegProbe::probe(base.url) : std::nullopt;
            return MetadataReader::buildProperties(probed, base, *tags);
        },
        [key, generation](CoverControl& controller, FileProperties properties) {
            if (controller.itemDetails_.generation[key] != generation) {
                return;
            }
            controller.storeProperties(key, std::move(properties));
        });
}

std::optional<MediaItem> CoverControl::item(const std::string& id) const {
    // What was read from the file carries its tags; then the queue's record, then a playlist's.
    if (const auto read = itemDetails_.details.find(id); read != itemDetails_.details.end()) {
        return read->second.item;
    }
    for (const MediaItem& queued : player_.queue().items()) {
        if (queued.id() == id) {
            return queued;
        }
    }
    for (const UserPlaylist& list : library_.library().lists) {
        for (const MediaItem& listed : list.items) {
            if (listed.id() == id) {
                return listed;
            }
        }
    }
    return std::nullopt;
}

void CoverControl::rereadEditedFile(const MediaItem& item) {
    const std::string& id = item.id();
    // Everything known of the old file goes: its details, cover marks and properties card.
    fileChanged(id);
    covers_.fileCoverIDs.erase(id);
    covers_.tried.erase(id);
    if (itemDetails_.fileProperties.erase(id) != 0) {
        emit filePropertiesChanged();
    }
    // The shown cover is made again from the new read.
    forgetDisplayedCover(id);
    // A bare record, so nothing the edit removed survives the new read.
    MediaItem bare = item;
    bare.title = MediaItem::titleFromFilename(item.url);
    bare.artist.reset();
    bare.album.reset();
    bare.trackNumber.reset();
    ensureDetails(bare);
    loadProperties(QString::fromStdString(id));
}

} // namespace quarl
