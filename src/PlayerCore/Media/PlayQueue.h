#pragma once
// PlayQueue: the items the player plays, the current one, the repeat mode and shuffle.

#include "PlayerCore/Media/MediaItem.h"
#include "PlayerCore/Media/RepeatMode.h"

#include <nlohmann/json_fwd.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quarl {

// The items the player plays, the current one, the repeat mode and shuffle. Shuffle never
// reorders the items: a separate play order (a permutation that starts with the current item) is
// drawn from a 64-bit xorshift generator whose state is stored with the queue, so the order
// survives a restart and every rebuild draws a fresh one. Items are found by `MediaItem::id()`.
class PlayQueue {
public:
    static constexpr uint64_t initialSeed = 0x9E3779B97F4A7C15ULL;

    PlayQueue() = default;

    // A queue from stored values, repaired where they break the queue's rules: a current index
    // outside the items is clamped (absent for no items), a play order that is not a permutation
    // of the positions is drawn again, and a play order without shuffle is dropped.
    static PlayQueue restored(std::vector<MediaItem> items, std::optional<int> currentIndex,
                              RepeatMode repeatMode, bool shuffle, std::vector<int> order, uint64_t seed);

    const std::vector<MediaItem>& items() const { return items_; }
    std::optional<int> currentIndex() const { return currentIndex_; }
    RepeatMode repeatMode() const { return repeatMode_; }
    void setRepeatMode(RepeatMode mode) { repeatMode_ = mode; }
    bool shuffle() const { return shuffle_; }
    // The shuffled play order (empty without shuffle) and the generator state.
    const std::vector<int>& order() const { return order_; }
    uint64_t seed() const { return seed_; }

    std::optional<MediaItem> current() const;
    bool isEmpty() const { return items_.empty(); }
    int count() const { return static_cast<int>(items_.size()); }

    // Replaces all items; the current index is `startAt` clamped to the items.
    void replace(std::vector<MediaItem> items, int startAt);
    // Appends the items whose id is not yet queued; returns the position of the first appended
    // one, or, when none was new, the position of the first given item; nothing for no items.
    std::optional<int> append(const std::vector<MediaItem>& items);
    // Inserts the items (each id once) at a position, first removing their older copies; returns
    // the position of the first inserted item.
    std::optional<int> insert(const std::vector<MediaItem>& items, int at);
    // Makes a position current; positions outside the items are ignored. Keeps the play order.
    void select(int position);
    void remove(int at);
    // Moves one item; `to` is a destination offset from 0 to count (behind the last item).
    void move(int from, int to);
    // Stable sort by the caller's "belongs before" predicate; the current item is kept current.
    template <typename Before> void sort(Before before);
    void reverse();
    // Shuffles the items themselves with the given seed (its lowest bit forced on).
    void scramble(uint64_t seed);
    // Replaces the first item with the same id; nothing else changes.
    void update(const MediaItem& item);
    // Each item equal to the first record of a pair takes its second one, found in one pass over
    // the queue; an item changed since its first record was taken keeps what it has. Answers how
    // many items changed.
    size_t exchange(const std::vector<std::pair<MediaItem, MediaItem>>& records);
    void setShuffle(bool on);

    // The next position in play order; with repeat one and not manual the current one again.
    std::optional<int> nextIndex(bool manual) const;
    std::optional<int> previousIndex() const;

    bool operator==(const PlayQueue&) const = default;

    // Raised by every change of the items (not of the current index, repeat or shuffle), so what
    // a caller derives from all items can be kept until they change.
    uint64_t itemsRevision() const { return revision_.value; }

    // The JSON form: "items", "currentIndex" (only when present), "repeatMode", "shuffle",
    // "order", "seed" (all 64 bits, as an unsigned integer). Written in this order.
    template <typename BasicJson> BasicJson toJson() const;
    // Nothing when a required member is missing or ill-typed; otherwise the repaired queue.
    template <typename BasicJson> static std::optional<PlayQueue> fromJson(const BasicJson& json);

private:
    std::optional<std::string> currentId() const;
    void refind(const std::optional<std::string>& id);
    void rebuildOrder();
    int positionOf(const std::string& id) const;

    // The first position of each queued id, kept up to date by `append` (so appending in chunks
    // does not rescan the queue) and dropped by every other change of the items. Not part of the
    // queue's value.
    struct IdIndex {
        std::unordered_map<std::string, int> first;
        bool valid = false;
        bool operator==(const IdIndex&) const { return true; }
    };
    void dropIndex();

    // A queue assigned over another counts past both, so a replaced queue never shows the
    // revision something was derived from before. Not part of the queue's value.
    struct Revision {
        uint64_t value = 0;
        Revision() = default;
        Revision(const Revision&) = default;
        Revision& operator=(const Revision& other) {
            value = std::max(value, other.value) + 1;
            return *this;
        }
        bool operator==(const Revision&) const { return true; }
    };

    std::vector<MediaItem> items_;
    IdIndex index_;
    Revision revision_;
    std::optional<int> currentIndex_;
    RepeatMode repeatMode_ = RepeatMode::all;
    bool shuffle_ = false;
    std::vector<int> order_;
    uint64_t seed_ = initialSeed;
};

template <typename Before> void PlayQueue::sort(Before before) {
    const auto id = currentId();
    std::stable_sort(items_.begin(), items_.end(), before);
    dropIndex();
    refind(id);
    rebuildOrder();
}

template <typename BasicJson> BasicJson PlayQueue::toJson() const {
    BasicJson json = BasicJson::object();
    BasicJson items = BasicJson::array();
    for (const MediaItem& item : items_) {
        items.push_back(BasicJson(item));
    }
    json["items"] = std::move(items);
    if (currentIndex_) {
        json["currentIndex"] = *currentIndex_;
    }
    json["repeatMode"] = std::string(toString(repeatMode_));
    json["shuffle"] = shuffle_;
    json["order"] = order_;
    json["seed"] = seed_;
    return json;
}

template <typename BasicJson> std::optional<PlayQueue> PlayQueue::fromJson(const BasicJson& json) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto items = json.find("items");
    const auto repeat = json.find("repeatMode");
    const auto shuffle = json.find("shuffle");
    const auto order = json.find("order");
    const auto seed = json.find("seed");
    if (items == json.end() || repeat == json.end() || shuffle == json.end() || order == json.end() ||
        seed == json.end() || !items->is_array() || !repeat->is_string() || !shuffle->is_boolean() ||
        !order->is_array() || !seed->is_number_unsigned()) {
        return std::nullopt;
    }
    const auto mode = fromString<RepeatMode>(repeat->template get_ref<const std::string&>());
    if (!mode) {
        return std::nullopt;
    }
    std::vector<MediaItem> decodedItems;
    decodedItems.reserve(items->size());
    for (const auto& element : *items) {
        auto item = MediaItem::fromJson(element);
        if (!item) {
            return std::nullopt;
        }
        decodedItems.push_back(std::move(*item));
    }
    std::vector<int> decodedOrder;
    decodedOrder.reserve(order->size());
    for (const auto& element : *order) {
        // Any integer is read; one outside int marks the order as broken, so it is drawn again.
        if (!element.is_number_integer()) {
            return std::nullopt;
        }
        decodedOrder.push_back(detail::jsonInteger<int>(element).value_or(-1));
    }
    std::optional<int> current;
    if (const auto index = json.find("currentIndex"); index != json.end() && !index->is_null()) {
        if (!index->is_number_integer()) {
            return std::nullopt;
        }
        // An index far outside int is clamped like any other out-of-range index.
        current = index->is_number_unsigned()
                      ? detail::jsonInteger<int>(*index).value_or(std::numeric_limits<int>::max())
                      : static_cast<int>(std::clamp<int64_t>(index->template get<int64_t>(), -1,
                                                             std::numeric_limits<int>::max()));
    }
    return restored(std::move(decodedItems), current, *mode, shuffle->template get<bool>(),
                    std::move(decodedOrder), seed->template get<uint64_t>());
}

template <typename BasicJson> void to_json(BasicJson& json, const PlayQueue& queue) {
    json = queue.template toJson<BasicJson>();
}

template <typename BasicJson> void from_json(const BasicJson& json, PlayQueue& queue) {
    auto decoded = PlayQueue::fromJson(json);
    if (!decoded) {
        throw BasicJson::other_error::create(501, "invalid play queue", &json);
    }
    queue = std::move(*decoded);
}

} // namespace quarl
