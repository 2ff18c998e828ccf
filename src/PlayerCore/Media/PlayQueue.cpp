// PlayQueue: the items the player plays, the current one, the repeat mode and shuffle.
#include "PlayerCore/Media/PlayQueue.h"

#include <unordered_map>
#include <unordered_set>

namespace quarl {

namespace {

// One generator step. Zero maps to zero and would repeat forever, while a nonzero state never
// becomes zero.
uint64_t xorshift(uint64_t x) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    return x;
}

// With the right length, every value in range and none repeated, each position must occur exactly
// once: for three items {1,0,2} passes and {0,0,2} fails.
bool isPermutation(const std::vector<int>& order, size_t count) {
    if (order.size() != count) {
        return false;
    }
    std::vector<bool> seen(count, false);
    for (const int position : order) {
        if (position < 0 || static_cast<size_t>(position) >= count || seen[static_cast<size_t>(position)]) {
            return false;
        }
        seen[static_cast<size_t>(position)] = true;
    }
    return true;
}

} // namespace

PlayQueue PlayQueue::restored(std::vector<MediaItem> items, std::optional<int> currentIndex,
                              RepeatMode repeatMode, bool shuffle, std::vector<int> order, uint64_t seed) {
    PlayQueue queue;
    queue.items_ = std::move(items);
    queue.repeatMode_ = repeatMode;
    queue.shuffle_ = shuffle;
    queue.order_ = std::move(order);
    queue.seed_ = seed;
    // Handled before the clamp, whose upper bound would be -1 for no items. With four items a
    // stored index of 9 becomes 3.
    if (queue.items_.empty()) {
        queue.currentIndex_.reset();
    } else if (currentIndex) {
        queue.currentIndex_ = std::clamp(*currentIndex, 0, queue.count() - 1);
    }
    if (!shuffle || queue.items_.empty()) {
        queue.order_.clear();
    } else if (!isPermutation(queue.order_, queue.items_.size())) {
        // Reads currentIndex_, so it must come after the index is repaired. An order that is a
        // valid permutation is kept as stored, even when the current item is not at its front, as
        // happens after select.
        queue.rebuildOrder();
    }
    return queue;
}

std::optional<MediaItem> PlayQueue::current() const {
    if (!currentIndex_ || *currentIndex_ < 0 || *currentIndex_ >= count()) {
        return std::nullopt;
    }
    return items_[static_cast<size_t>(*currentIndex_)];
}

std::optional<std::string> PlayQueue::currentId() const {
    if (!currentIndex_ || *currentIndex_ < 0 || *currentIndex_ >= count()) {
        return std::nullopt;
    }
    return items_[static_cast<size_t>(*currentIndex_)].id();
}

// A linear scan that gives the first match, or -1 when the id is not queued.
int PlayQueue::positionOf(const std::string& id) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].id() == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Finds the current item again after the items were rearranged. The caller must take the id with
// currentId before touching the items, because the old index then points at something else. Where
// an id is queued twice, the first copy becomes current.
void PlayQueue::refind(const std::optional<std::string>& id) {
    if (!id) {
        currentIndex_.reset();
        return;
    }
    const int position = positionOf(*id);
    currentIndex_ = position < 0 ? std::nullopt : std::optional<int>(position);
}

void PlayQueue::rebuildOrder() {
    if (!shuffle_ || items_.empty()) {
        // The generator state stays untouched here, so edits without shuffle do not advance it.
        order_.clear();
        return;
    }
    const size_t n = items_.size();
    std::vector<int> rest;
    rest.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (!currentIndex_ || static_cast<size_t>(*currentIndex_) != i) {
            rest.push_back(static_cast<int>(i));
        }
    }
    // The item count is mixed into the start state; the unsigned arithmetic wraps, which is well
    // defined.
    uint64_t x = seed_ + static_cast<uint64_t>(n) * 0x2545F4914F6CDD1DULL;
    // A Fisher-Yates shuffle from the back. With three positions in rest, i runs 2, 1 and j is
    // drawn from 0 to 2, then 0 to 1. The start value avoids unsigned underflow when rest is
    // empty.
    for (size_t i = rest.size() > 0 ? rest.size() - 1 : 0; i >= 1; --i) {
        x = xorshift(x);
        const size_t j = static_cast<size_t>(x % static_cast<uint64_t>(i + 1));
        if (j != i) {
            std::swap(rest[i], rest[j]);
        }
    }
    order_.clear();
    order_.reserve(n);
    if (currentIndex_) {
        // The current item goes first, so stepping with nextIndex visits all the others before the
        // order ends.
        order_.push_back(*currentIndex_);
    }
    order_.insert(order_.end(), rest.begin(), rest.end());
    seed_ = x;
}

void PlayQueue::replace(std::vector<MediaItem> items, int startAt) {
    items_ = std::move(items);
    dropIndex();
    currentIndex_ = items_.empty() ? std::nullopt : std::optional<int>(std::clamp(startAt, 0, count() - 1));
    // Must follow the new index, because the play order is built around the current item.
    rebuildOrder();
}

std::optional<int> PlayQueue::append(const std::vector<MediaItem>& items) {
    if (items.empty()) {
        return std::nullopt;
    }
    if (!index_.valid) {
        index_.first.clear();
        index_.first.reserve(items_.size() + items.size());
        for (size_t i = 0; i < items_.size(); ++i) {
            // emplace leaves an existing entry alone, so an id queued twice keeps its first
            // position.
            index_.first.emplace(items_[i].id(), static_cast<int>(i));
        }
        index_.valid = true;
    }
    // Checked against the queue as it was before the call: a repeat inside the given list is
    // appended each time.
    const int first = count();
    std::optional<int> firstGivenAt;
    for (size_t i = 0; i < items.size(); ++i) {
        std::string id = items[i].id();
        const auto queued = index_.first.find(id);
        // Entries added during this call have positions from first upwards and do not count as
        // queued. Appending {B, B} to [A] has first = 1: the second B finds position 1, which is
        // not below 1, and is appended too.
        if (queued != index_.first.end() && queued->second < first) {
            if (i == 0) {
                firstGivenAt = queued->second;
            }
            continue;
        }
        items_.push_back(items[i]);
        index_.first.emplace(std::move(id), count() - 1);
    }
    if (count() == first) {
        return firstGivenAt;
    }
    // Raised here directly, since dropIndex would throw away the id index that this loop has just
    // kept up to date.
    ++revision_.value;
    if (!currentIndex_) {
        currentIndex_ = first;
    }
    rebuildOrder();
    return first;
}

// Every change of the items but an append passes here.
void PlayQueue::dropIndex() {
    index_.first.clear();
    index_.valid = false;
    ++revision_.value;
}

std::optional<int> PlayQueue::insert(const std::vector<MediaItem>& items, int at) {
    if (items.empty()) {
        return std::nullopt;
    }
    // Taken before any item moves, as the index means nothing once older copies are removed.
    const auto id = currentId();
    std::unordered_set<std::string> ids;
    std::vector<MediaItem> unique;
    std::optional<size_t> currentAmongInserted;
    for (const MediaItem& item : items) {
        std::string itemId = item.id();
        if (ids.insert(itemId).second) {
            if (id && !currentAmongInserted && itemId == *id) {
                currentAmongInserted = unique.size();
            }
            unique.push_back(item);
        }
    }
    const int requested = std::clamp(at, 0, count());
    int p = requested;
    // Remove the older copies in place, keeping the others in order, and note where the first
    // remaining item with the current id ends up (so the current item is re-found in this pass).
    size_t kept = 0;
    std::optional<size_t> currentAmongKept;
    for (size_t i = 0; i < items_.size(); ++i) {
        std::string itemId = items_[i].id();
        if (ids.contains(itemId)) {
            if (static_cast<int>(i) < requested) {
                // Each copy removed from before the requested place shifts that place left.
                // Inserting B at 3 into [A, B, C, D] lowers p to 2 and gives [A, C, B, D].
                --p;
            }
            continue;
        }
        if (id && !currentAmongKept && itemId == *id) {
            currentAmongKept = kept;
        }
        // Avoids moving an item onto itself. As kept never exceeds i, a move cannot overwrite an
        // item not yet looked at.
        if (kept != i) {
            items_[kept] = std::move(items_[i]);
        }
        ++kept;
    }
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(kept), items_.end());
    items_.insert(items_.begin() + p, std::make_move_iterator(unique.begin()),
                  std::make_move_iterator(unique.end()));
    dropIndex();
    if (!id) {
        // With nothing current before, the first inserted item becomes current, much as append
        // does.
        currentIndex_ = p;
    } else if (currentAmongInserted) {
        currentIndex_ = p + static_cast<int>(*currentAmongInserted);
    } else if (currentAmongKept) {
        const int position = static_cast<int>(*currentAmongKept);
        // Items from p onwards were pushed back by the insertion: with p = 2 and two inserted
        // items, kept position 3 becomes 5, while position 1 stays.
        currentIndex_ = position < p ? position : position + static_cast<int>(unique.size());
    } else {
        currentIndex_.reset();
    }
    rebuildOrder();
    return p;
}

void PlayQueue::select(int position) {
    if (position >= 0 && position < count()) {
        // Since the order is not redrawn, nextIndex goes on from wherever this position stands in
        // it.
        currentIndex_ = position;
    }
}

void PlayQueue::remove(int at) {
    if (at < 0 || at >= count()) {
        return;
    }
    items_.erase(items_.begin() + at);
    dropIndex();
    if (currentIndex_) {
        const int c = *currentIndex_;
        if (items_.empty()) {
            currentIndex_.reset();
        } else if (at < c) {
            currentIndex_ = c - 1;
        } else if (at == c) {
            // The item that followed slides into the removed place and becomes current; when the
            // last one was removed, the new last one does.
            currentIndex_ = std::min(at, count() - 1);
        }
    }
    rebuildOrder();
}

void PlayQueue::move(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to > count()) {
        return;
    }
    const auto id = currentId();
    if (from < to) {
        // The offset counts the item itself while it is still in place, so a move towards the end
        // loses one. On [A, B, C, D], move(0, 3) makes to 2 and gives [B, C, A, D].
        --to;
    }
    // Removing at `from` and inserting at `to` is a rotation of the range between them.
    if (from < to) {
        std::rotate(items_.begin() + from, items_.begin() + from + 1, items_.begin() + to + 1);
    } else if (to < from) {
        std::rotate(items_.begin() + to, items_.begin() + from, items_.begin() + from + 1);
    }
    dropIndex();
    refind(id);
    rebuildOrder();
}

void PlayQueue::reverse() {
    const auto id = currentId();
    std::reverse(items_.begin(), items_.end());
    dropIndex();
    refind(id);
    rebuildOrder();
}

void PlayQueue::scramble(uint64_t seed) {
    const auto id = currentId();
    if (items_.size() >= 2) {
        // Forcing the lowest bit keeps the state from being zero; seeds 6 and 7 therefore give the
        // same result.
        uint64_t x = seed | 1;
        for (size_t l = items_.size(); l >= 2; --l) {
            x = xorshift(x);
            // l is the number of items not yet settled, so j may also name the last of them, which
            // then stays. The queue's own seed_ plays no part in this draw.
            const size_t j = static_cast<size_t>(x % static_cast<uint64_t>(l));
            if (j != l - 1) {
                std::swap(items_[l - 1], items_[j]);
            }
        }
    }
    dropIndex();
    refind(id);
    rebuildOrder();
}

void PlayQueue::update(const MediaItem& item) {
    const int position = positionOf(item.id());
    if (position >= 0) {
        items_[static_cast<size_t>(position)] = item;
        // The id is unchanged, so the id index, the current index and the play order all still
        // hold and only the revision moves.
        ++revision_.value;
    }
}

size_t PlayQueue::exchange(const std::vector<std::pair<MediaItem, MediaItem>>& records) {
    std::unordered_map<std::string, const std::pair<MediaItem, MediaItem>*> byID;
    byID.reserve(records.size());
    for (const auto& record : records) {
        // Points into the caller's records, which is fine for the length of this call. Of several
        // pairs with the same first id, only the first is used.
        byID.emplace(record.first.id(), &record);
    }
    size_t changed = 0;
    for (MediaItem& item : items_) {
        const auto found = byID.find(item.id());
        // An item already equal to its replacement is not counted, so a call that alters nothing
        // leaves the revision alone.
        if (found == byID.end() || !(item == found->second->first) || item == found->second->second) {
            continue;
        }
        item = found->second->second;
        ++changed;
    }
    if (changed != 0) {
        ++revision_.value;
    }
    return changed;
}

void PlayQueue::setShuffle(bool on) {
    shuffle_ = on;
    // Turning shuffle on draws a new order, even when it was on already; turning it off clears the
    // order.
    rebuildOrder();
}

std::optional<int> PlayQueue::nextIndex(bool manual) const {
    if (!currentIndex_ || items_.empty()) {
        return std::nullopt;
    }
    const int c = *currentIndex_;
    if (c < 0 || c >= count()) {
        return std::nullopt;
    }
    // A manual step skips this, moves on as usual and, as the mode is not off, wraps at the end.
    if (repeatMode_ == RepeatMode::one && !manual) {
        return c;
    }
    const int n = count();
    std::optional<int> result;
    if (shuffle_) {
        const auto it = std::find(order_.begin(), order_.end(), c);
        if (it == order_.end()) {
            return std::nullopt;
        }
        if (it + 1 != order_.end()) {
            // With the order {2, 0, 1} and position 0 current, the next is 1; from 1 the order is
            // at its end and wraps to 2 unless repeat is off.
            result = *(it + 1);
        } else if (repeatMode_ != RepeatMode::off) {
            result = order_.front();
        }
    } else {
        if (c + 1 < n) {
            result = c + 1;
        } else if (repeatMode_ != RepeatMode::off) {
            result = 0;
        }
    }
    // The order is a permutation after every operation; never hand out a position outside the items.
    if (result && (*result < 0 || *result >= n)) {
        return std::nullopt;
    }
    return result;
}

std::optional<int> PlayQueue::previousIndex() const {
    if (!currentIndex_ || items_.empty()) {
        return std::nullopt;
    }
    const int c = *currentIndex_;
    if (c < 0 || c >= count()) {
        return std::nullopt;
    }
    const int n = count();
    if (shuffle_) {
        const auto it = std::find(order_.begin(), order_.end(), c);
        if (it == order_.end()) {
            return std::nullopt;
        }
        // At the front with repeat off the answer is the current position itself, whereas
        // nextIndex gives nothing at the end.
        const int result = it != order_.begin()             ? *(it - 1)
                           : repeatMode_ != RepeatMode::off ? order_.back()
                                                            : c;
        return result >= 0 && result < n ? std::optional<int>(result) : std::nullopt;
    }
    if (c > 0) {
        return c - 1;
    }
    // The same rule without shuffle: from position 0 of five items the answer is 4, or 0 with
    // repeat off.
    return repeatMode_ != RepeatMode::off ? n - 1 : c;
}

} // namespace quarl
