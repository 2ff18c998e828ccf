// QueueModel: the queue's edits and when each is announced.
#include "Player/Queue/QueueModel.h"

#include <algorithm>
#include <utility>

namespace quarl {

// Passes each edit to the play queue, then emits `changed`; where items may have come or gone, the
// members revision is raised first. Directly connected followers run inside that emit and may edit
// again, so the queue and the revision must be final before it, and answers are taken from locals
// afterwards. Edits that can come to nothing are recognised by size, by comparison or by the
// present setting, and then stay silent.
QueueModel::QueueModel(QObject* parent) : QObject(parent) {}

void QueueModel::restore(PlayQueue queue) {
    queue_ = std::move(queue);
    ++membersRevision_;
    emit changed();
}

// The pointer leads into the queue's own storage, so it must not be kept across an edit.
const MediaItem* QueueModel::current() const {
    const std::optional<int> index = queue_.currentIndex();
    if (!index || *index < 0 || *index >= static_cast<int>(queue_.items().size())) {
        return nullptr;
    }
    return &queue_.items()[static_cast<size_t>(*index)];
}

bool QueueModel::currentIsVideo() const {
    const MediaItem* item = current();
    return item && item->kind == MediaKind::video;
}

void QueueModel::replace(std::vector<MediaItem> items, int startAt) {
    queue_.replace(std::move(items), startAt);
    ++membersRevision_;
    emit changed();
}

QueueModel::Appended QueueModel::append(const std::vector<MediaItem>& items) {
    const size_t before = queue_.items().size();
    Appended appended;
    appended.position = queue_.append(items);
    // Only items really taken count: with 10 queued and 3 given, one of them a duplicate, this is
    // 12 - 10 = 2, and the first new item sits at row 10.
    appended.added = queue_.items().size() - before;
    if (appended.added == 0) {
        return appended;
    }
    appended.firstAddedId = queue_.items()[before].id();
    ++membersRevision_;
    emit changed();
    return appended;
}

std::optional<int> QueueModel::insert(const std::vector<MediaItem>& items, int at) {
    const std::optional<int> row = queue_.insert(items, at);
    ++membersRevision_;
    emit changed();
    return row;
}

bool QueueModel::remove(int at) {
    const size_t before = queue_.items().size();
    queue_.remove(at);
    if (queue_.items().size() == before) {
        return false;
    }
    ++membersRevision_;
    emit changed();
    return true;
}

void QueueModel::move(int from, int to) {
    // Compared whole: a move that keeps the items may still draw a new shuffled order.
    const PlayQueue before = queue_;
    queue_.move(from, to);
    if (!(queue_ == before)) {
        emit changed();
    }
}

// With row 2 current the destination is gap 3: row 5 lands at row 3, while row 0 lands at row 2,
// as the current item slips to row 1.
bool QueueModel::moveAfterCurrent(int index) {
    const std::optional<int> current = queue_.currentIndex();
    if (index < 0 || index >= queue_.count() || !current || index == *current) {
        return false;
    }
    // The destination is a gap before the move: the item lands right after the current one.
    queue_.move(index, *current + 1);
    emit changed();
    return true;
}

void QueueModel::sort(QueueSortKey key) {
    queue_.sort([key](const MediaItem& a, const MediaItem& b) { return sortsBefore(key, a, b); });
    emit changed();
}

void QueueModel::reverse() {
    queue_.reverse();
    emit changed();
}

void QueueModel::scramble(uint64_t seed) {
    queue_.scramble(seed);
    emit changed();
}

void QueueModel::update(const MediaItem& item) {
    const auto& items = queue_.items();
    const auto queued = std::find_if(items.begin(), items.end(),
                                     [&](const MediaItem& listed) { return listed.id() == item.id(); });
    // An unknown id or an equal record ends here, so followers are not woken for nothing.
    if (queued == items.end() || *queued == item) {
        return;
    }
    queue_.update(item);
    emit changed();
}

void QueueModel::exchange(const std::vector<std::pair<MediaItem, MediaItem>>& records) {
    // The members revision stays untouched, so the item reader, which also follows `changed`, does
    // not go through the whole queue again after its own batch.
    if (!records.empty() && queue_.exchange(records) != 0) {
        emit changed();
    }
}

void QueueModel::select(int index) {
    if (index < 0 || index >= queue_.count()) {
        return;
    }
    queue_.select(index);
    emit changed();
}

void QueueModel::setRepeatMode(RepeatMode mode) {
    if (queue_.repeatMode() == mode) {
        return;
    }
    queue_.setRepeatMode(mode);
    emit changed();
}

void QueueModel::setShuffle(bool on) {
    if (queue_.shuffle() == on) {
        return;
    }
    queue_.setShuffle(on);
    emit changed();
}

} // namespace quarl
