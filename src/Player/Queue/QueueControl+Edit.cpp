// Queue edits: remove, move, clear, play a list as the queue, play next, insert at a row, what
// follows new items, the drop marker, sort, locate, and the parallel loading of dropped items.
#include "Player/Queue/QueueControl.h"

#include "Engine/MPVNames.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Queue/IndexedURLBox.h"
#include "System/Time/Clock.h"
#include "PlayerCore/Foundation/Numbers.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace quarl {

// A linear scan from the top, so if an id is queued more than once the first row wins.
std::optional<int> QueueControl::rowOf(const QString& itemId) const {
    const std::string id = itemId.toStdString();
    const auto& items = queue().items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].id() == id) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

void QueueControl::remove(int index) {
    // Read before the model changes, since the removal can change which row is current.
    std::optional<int> before = queue().currentIndex();
    const bool removed = model_.remove(index);
    emit rowsEdited(false);
    // Playback is left alone unless the removed row was the current one; then only the look-ahead
    // can be out of date.
    if (!before || *before != index) {
        transport_.refreshLookahead();
    } else if (removed) {
        if (!queue().items().empty()) {
            // The removed item was the current one, so whatever row the model now calls current
            // starts from the beginning, or row 0 when it names none.
            transport_.play(queue().currentIndex().value_or(0), 0.0);
        } else {
            transport_.stopForEmptyQueue(false);
        }
    }
    emit saveRequested();
}

void QueueControl::move(const std::vector<int>& indexes, int to) {
    // With an empty list, min_element would return the end iterator, which must not be
    // dereferenced.
    if (indexes.empty()) {
        return;
    }
    // The indexes are a set: its first member is the smallest, whatever order the list has.
    model_.move(*std::min_element(indexes.begin(), indexes.end()), to);
    // The flag is true for edits that reorder rows (here, play next and sort) and false where rows
    // were removed or appended.
    emit rowsEdited(true);
    transport_.refreshLookahead();
    emit saveRequested();
}

void QueueControl::clearQueue(bool showsHUD) {
    model_.replace({}, 0);
    transport_.stopForEmptyQueue(true);
    emit rowsEdited(false);
    emit saveRequested();
    if (showsHUD) {
        hud_.show("trash", "已清空播放列表");
    }
}

// Stops the engine before the old queue is replaced, then starts `row` at 0.0 rather than at a
// resume position.
void QueueControl::playAsQueue(const std::vector<MediaItem>& items, int row) {
    if (engine_) {
        engine_->command({mpv::command::stop});
    }
    model_.replace(items, row);
    settleNewItems(items, row, 0.0, false);
}

// Changes nothing itself: it hands the receivers at most the first `detailsAhead` items, the row
// to start and the position. An empty `start` means that no new item is to play.
void QueueControl::settleNewItems(const std::vector<MediaItem>& items, std::optional<int> start,
                                  std::optional<double> from, bool steers) {
    const std::vector<MediaItem> detailsFirst(
        items.begin(), items.begin() + static_cast<std::ptrdiff_t>(std::min(items.size(), detailsAhead)));
    emit itemsArrived(detailsFirst, start, from, steers);
}

void QueueControl::playNext(int index) {
    if (index < 0 || index >= queue().count()) {
        return;
    }
    // Taken before the move, after which `index` may hold another item.
    const std::string title = queue().items()[static_cast<size_t>(index)].title;
    if (!model_.moveAfterCurrent(index)) {
        return;
    }
    emit rowsEdited(true);
    transport_.refreshLookahead();
    hud_.show("text.line.first.and.arrowtriangle.forward", "下一首播放：" + title);
    emit saveRequested();
}

void QueueControl::playNextItem(const QString& itemId) {
    if (auto row = rowOf(itemId)) {
        playNext(*row);
    }
}

// Lists folders and playlist files on the calling thread, while `insertListed` leaves that to a
// worker and comes back through `insertExpanded`.
void QueueControl::insert(const std::vector<Url>& urls, int row) {
    insertExpanded(urls, listItems(urls), row);
}

void QueueControl::insertListed(const std::vector<Url>& urls, int row) {
    QPointer<QueueControl> self(this);
    enqueueListing(urls, [self, row](std::vector<Url> given, std::vector<MediaItem> items) {
        if (self) {
            self->insertExpanded(given, std::move(items), row);
        }
    });
}

void QueueControl::insertExpanded(const std::vector<Url>& urls, std::vector<MediaItem> items, int row) {
    if (items.empty()) {
        hud_.show("exclamationmark.circle", "没有可播放的文件");
        return;
    }
    // Into an empty queue the first inserted item plays; otherwise the carousel glides back to the
    // current card.
    const bool wasEmpty = queue().isEmpty();
    // The returned row counts from zero while the message counts from one: row 4 is shown as 5,
    // and no row as 1.
    std::optional<int> at = model_.insert(items, row);
    emit recentOpened(urls);
    // The message first: an inserted item that fails to start replaces it.
    hud_.show("text.insert", "已插入 " + numtext::integer(static_cast<long long>(items.size())) + " 项到第 " +
                                 numtext::integer(at ? *at + 1 : 1) + " 位");
    // Exactly one of the two happens: an empty queue gets a start row and no steering, a filled
    // one gets steering and no start row.
    settleNewItems(items, wasEmpty ? at : std::nullopt, 0.0, !wasEmpty);
    emit saveRequested();
}

void QueueControl::setDropInsertIndex(std::optional<int> row) {
    if (dropInsertIndex_ != row) {
        dropInsertIndex_ = row;
        emit dropInsertIndexChanged();
    }
}

void QueueControl::setDropInsert(std::optional<int> row) {
    // A pending hide must go first, or it would clear the marker set below. Leaving row 2 and
    // entering row 3 within 0.05 s cancels the 0.14 s timer, so the marker goes straight from 2 to
    // 3.
    cancelTask(dropClearWork_);
    if (!row) {
        // Hidden a moment later, so passing from one row to the next never blinks.
        QPointer<QueueControl> self(this);
        dropClearWork_ = clock_.after(0.14, [self] {
            if (self) {
                self->setDropInsertIndex(std::nullopt);
            }
        });
        return;
    }
    setDropInsertIndex(row);
}

void QueueControl::removeCurrent() {
    if (auto index = queue().currentIndex()) {
        remove(*index);
        hud_.show("minus.circle", "已移除");
    }
}

void QueueControl::removeItem(const QString& itemId) {
    if (auto row = rowOf(itemId)) {
        remove(*row);
    }
}

void QueueControl::sortQueue(SortKey key) {
    switch (key) {
    case SortKey::reverse:
        model_.reverse();
        break;
    case SortKey::scramble: {
        // The clock seeds the shuffle, so the seed differs from one use to the next unless both
        // fall in the same millisecond.
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        model_.scramble(static_cast<uint64_t>(ms.count()));
        break;
    }
    default:
        model_.sort(key);
        break;
    }
    emit rowsEdited(true);
    transport_.refreshLookahead();
    hud_.show("arrow.up.arrow.down", std::string(quarl::hudText(key)));
    emit saveRequested();
}

void QueueControl::locateCurrent() {
    if (!queue().currentIndex()) {
        return;
    }
    emit locatingCurrent();
    // A counter rather than a flag, so locating the same track twice still gives a new value each
    // time.
    ++locateToken_;
    emit locateTokenChanged();
    hud_.show("scope", "定位到当前曲目");
}

void QueueControl::moveItem(int from, int to) {
    if (from < 0 || from >= queue().count()) {
        return;
    }
    // A target equal to the count is allowed: with 5 rows, 9 becomes 5 and -2 becomes 0.
    move({from}, std::clamp(to, 0, queue().count()));
}

// Starts every provider at once and calls `done` a single time, after each has answered. A
// provider that never answers holds the result back for good.
void QueueControl::loadFileURLs(std::vector<URLProvider> providers, QObject* context,
                                std::function<void(std::vector<Url>)> done) {
    struct Loads {
        IndexedURLBox box;
        std::atomic<size_t> remaining;
        QPointer<QObject> context;
        std::function<void(std::vector<Url>)> done;
        Loads(size_t count) : box(count), remaining(count) {}
    };
    // Shared by the callbacks, which keep it alive after this function returns.
    auto loads = std::make_shared<Loads>(providers.size());
    loads->context = context;
    loads->done = std::move(done);
    // The result goes to the GUI thread; nothing runs when the receiver is gone.
    auto finish = [loads] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [loads] {
                // Checked when the queued call runs, not when the last load ends, as the receiver
                // can go away in between.
                if (loads->context && loads->done) {
                    loads->done(loads->box.urls());
                }
            },
            Qt::QueuedConnection);
    };
    // With no providers no answer would ever bring the count to zero. The result is still queued,
    // so `done` never runs inside this call.
    if (providers.empty()) {
        finish();
        return;
    }
    for (size_t i = 0; i < providers.size(); ++i) {
        // One flag per provider: a second answer from the same one would lower the count again,
        // and `done` could run while another load is still going.
        auto once = std::make_shared<std::atomic<bool>>(false);
        auto deliver = [loads, once, i, finish](std::optional<Url> url) {
            if (once->exchange(true)) {
                return;
            }
            // A missing or non-file URL leaves its slot empty but still counts as an answer.
            if (url && url->isFileUrl()) {
                loads->box.set(i, std::move(*url));
            }
            // fetch_sub returns the value before the subtraction: three loads see 3, 2 and 1, and
            // the one that sees 1 is the last. Storing the URL before this step means the finished
            // box holds them all.
            if (loads->remaining.fetch_sub(1) == 1) {
                finish();
            }
        };
        if (providers[i]) {
            providers[i](deliver);
        } else {
            // An empty provider cannot call back, so it is answered here to keep the count right.
            deliver(std::nullopt);
        }
    }
}

} // namespace quarl
