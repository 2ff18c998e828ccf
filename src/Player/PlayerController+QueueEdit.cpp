// Queue edits: play next, insert at a row, the drop marker, remove current, clear, sort, locate,
// move one row, and the parallel loading of dropped items.
#include "Player/PlayerController.h"

#include "Player/IndexedURLBox.h"
#include "PlayerCore/Foundation/Numbers.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace quarl {

// Edits the queue by row or by item id, and gathers the URLs of dropped files. The id variants
// resolve to a row through rowOf at the moment of the call, since rows shift with each edit, and
// do nothing when the item is gone. After an edit the carousel is steered back to the current
// item, whose row may have changed, and the look-ahead is refreshed. Drops enter through
// loadFileURLs, which waits for all providers, and insertListed puts listed items at a row.
std::optional<int> PlayerController::rowOf(const QString& itemId) const {
    const std::string id = itemId.toStdString();
    const auto& items = queue_.items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].id() == id) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

void PlayerController::steerCarouselToCurrent() {
    if (auto index = queue_.currentIndex()) {
        carousel_.jump(*index, true);
        emit carouselChanged();
        runCarousel();
    }
}

// Does nothing for a row out of range, for the current item itself, or when there is no current
// item to follow.
void PlayerController::playNext(int index) {
    const auto current = queue_.currentIndex();
    if (index < 0 || index >= queue_.count() || !current || index == *current) {
        return;
    }
    // Copied first, because after the move this index may belong to another item.
    const std::string title = queue_.items()[static_cast<size_t>(index)].title;
    // The destination is a gap before the move: the item lands right after the current one.
    queue_.move(index, *current + 1);
    emit queueChanged();
    syncCarouselCount();
    steerCarouselToCurrent();
    refreshLookahead();
    hud_->show("text.line.first.and.arrowtriangle.forward", "下一首播放：" + title);
    scheduleSave();
}

void PlayerController::playNextItem(const QString& itemId) {
    if (auto row = rowOf(itemId)) {
        playNext(*row);
    }
}

// Lists the files during the call itself, whereas insertListed gets them through a callback.
void PlayerController::insert(const std::vector<Url>& urls, int row) {
    insertExpanded(urls, listItems(urls), row);
}

void PlayerController::insertListed(const std::vector<Url>& urls, int row) {
    QPointer<PlayerController> self(this);
    enqueueListing(urls, [self, row](std::vector<Url> given, std::vector<MediaItem> items) {
        if (self) {
            self->insertExpanded(given, std::move(items), row);
        }
    });
}

void PlayerController::insertExpanded(const std::vector<Url>& urls, std::vector<MediaItem> items, int row) {
    if (items.empty()) {
        hud_->show("exclamationmark.circle", "没有可播放的文件");
        return;
    }
    // Has to be read before the insertion: a queue that was empty starts playing its first new
    // item, while a filled one keeps its playback.
    const bool wasEmpty = queue_.isEmpty();
    std::optional<int> at = queue_.insert(items, row);
    emit queueChanged();
    syncCarouselCount();
    if (!wasEmpty) {
        steerCarouselToCurrent();
    }
    for (size_t i = 0; i < items.size() && i < 24; ++i) {
        covers_->ensureDetails(items[i]);
    }
    history_->noteRecent(urls);
    if (wasEmpty && at) {
        play(*at, 0.0);
    } else {
        refreshLookahead();
    }
    // Rows count from 0 and the message from 1, so an insertion at row 4 is reported as place 5.
    hud_->show("text.insert", "已插入 " + numtext::integer(static_cast<long long>(items.size())) + " 项到第 " +
                               numtext::integer(at ? *at + 1 : 1) + " 位");
    scheduleSave();
}

void PlayerController::setDropInsert(std::optional<int> row) {
    // Cancelling first lets a new row within 0.14 s overrule the pending clear; otherwise the old
    // timer would wipe the marker just set.
    cancelTask(dropClearWork_);
    if (!row) {
        // Hidden a moment later, so passing from one row to the next never blinks.
        QPointer<PlayerController> self(this);
        dropClearWork_ = after(0.14, [self] {
            if (self) {
                self->assign(self->commands_.dropInsertIndex, std::optional<int>(),
                             &PlayerController::dropInsertIndexChanged);
            }
        });
        return;
    }
    assign(commands_.dropInsertIndex, row, &PlayerController::dropInsertIndexChanged);
}

void PlayerController::removeCurrent() {
    if (auto index = queue_.currentIndex()) {
        remove(*index);
        hud_->show("minus.circle", "已移除");
    }
}

void PlayerController::removeItem(const QString& itemId) {
    if (auto row = rowOf(itemId)) {
        remove(*row);
    }
}

void PlayerController::clearQueueFromMenu() {
    clearQueue();
    hud_->show("trash", "已清空播放列表");
}

void PlayerController::sortQueue(SortKey key) {
    switch (key) {
    case SortKey::reverse:
        queue_.reverse();
        break;
    case SortKey::scramble: {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        // The clock in milliseconds is the seed, so scrambling again later starts from a different
        // one.
        queue_.scramble(static_cast<uint64_t>(ms.count()));
        break;
    }
    default:
        queue_.sort([key](const MediaItem& a, const MediaItem& b) { return sortsBefore(key, a, b); });
        break;
    }
    emit queueChanged();
    syncCarouselCount();
    steerCarouselToCurrent();
    refreshLookahead();
    hud_->show("arrow.up.arrow.down", std::string(quarl::hudText(key)));
    scheduleSave();
}

void PlayerController::locateCurrent() {
    if (!queue_.currentIndex()) {
        return;
    }
    // The equalizer tab gives way to the playlist. The tab is read again below, so the carousel is
    // steered only if the now-playing tab was already showing.
    if (window_->tab() == MainTab::equalizer) {
        window_->setTab(MainTab::playlist);
    }
    if (window_->tab() == MainTab::nowPlaying) {
        steerCarouselToCurrent();
    }
    // A counter changes on each request, so locating the same item twice still notifies.
    ++commands_.locateToken;
    emit locateTokenChanged();
    hud_->show("scope", "定位到当前曲目");
}

void PlayerController::moveItem(int from, int to) {
    if (from < 0 || from >= queue_.count()) {
        return;
    }
    // The upper bound is the count itself, not the last row, because the target is a gap: with 5
    // items, gap 5 lies behind the last one.
    move({from}, std::clamp(to, 0, queue_.count()));
}

void PlayerController::moveItemById(const QString& itemId, int to) {
    if (auto row = rowOf(itemId)) {
        moveItem(*row, to);
    }
}

// Asks all providers for their URL and calls done once, when the last has answered. Each provider
// must call back at least once, even on failure, or done never runs. A null context also means
// done is not called.
void PlayerController::loadFileURLs(std::vector<URLProvider> providers, QObject* context,
                                    std::function<void(std::vector<Url>)> done) {
    // Shared by the callbacks and freed with the last of them. The counter is atomic because
    // providers may answer on different threads.
    struct Loads {
        IndexedURLBox box;
        std::atomic<size_t> remaining;
        QPointer<QObject> context;
        std::function<void(std::vector<Url>)> done;
        Loads(size_t count) : box(count), remaining(count) {}
    };
    auto loads = std::make_shared<Loads>(providers.size());
    loads->context = context;
    loads->done = std::move(done);
    // The result goes to the GUI thread; nothing runs when the receiver is gone.
    auto finish = [loads] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [loads] {
                if (loads->context && loads->done) {
                    loads->done(loads->box.urls());
                }
            },
            Qt::QueuedConnection);
    };
    // With no providers nothing would ever count down to the end, so the empty result is sent
    // directly.
    if (providers.empty()) {
        finish();
        return;
    }
    for (size_t i = 0; i < providers.size(); ++i) {
        // One flag per provider: a second answer must not lower the counter again, or done would
        // run before the others had answered.
        auto once = std::make_shared<std::atomic<bool>>(false);
        auto deliver = [loads, once, i, finish](std::optional<Url> url) {
            if (once->exchange(true)) {
                return;
            }
            if (url && url->isFileUrl()) {
                // Stored by the provider's index, so the order of the drop survives answers
                // arriving out of order. This precedes the countdown, so the last answer finds all
                // slots filled in.
                loads->box.set(i, std::move(*url));
            }
            // fetch_sub returns the value before the subtraction, so 1 marks the last answer: with
            // three providers the calls see 3, 2 and 1. Failed and non-file answers count too.
            if (loads->remaining.fetch_sub(1) == 1) {
                finish();
            }
        };
        if (providers[i]) {
            providers[i](deliver);
        } else {
            deliver(std::nullopt);
        }
    }
}

} // namespace quarl
