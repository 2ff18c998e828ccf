#pragma once
// CoverStore: the covers held in memory, by item path, within a byte budget.

#include "Media/CoverArt.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace quarl {

// The covers held in memory, keyed by the item's path, within a byte budget counted in
// uncompressed pixels. On overflow the least recently used unpinned covers are dropped and their
// keys remembered in `evicted`, so the controller can reload them when a view asks again.
// Used on the main thread only.
class CoverStore {
public:
    // The budget's ceiling and floor, and the share of the machine's physical memory it takes
    // between them. Covers are kept at the size shown (a few MB each), so the floor holds dozens
    // of covers, more than the carousel shows and prefetches.
    static constexpr int64_t maximumBudget = 3'000'000'000;
    static constexpr int64_t minimumBudget = 64LL * 1024 * 1024;
    static constexpr int memoryShare = 128;
    // A 128th of physical memory, between the floor and the ceiling (the floor when unknown).
    static int64_t defaultBudget();
    static int64_t budgetFor(int64_t physicalBytes);

    CoverStore() : budget_(defaultBudget()) {}
    explicit CoverStore(int64_t budget) : budget_(budget) {}

    // The held cover; a hit makes the key the most recently used. A miss changes nothing.
    std::optional<CoverArt> art(const std::string& key);
    // The held cover without counting a use (for publishing what is shown, not for views).
    const CoverArt* peek(const std::string& key) const {
        const auto it = cache_.find(key);
        return it == cache_.end() ? nullptr : &it->second;
    }
    // Inserts or replaces, then evicts the least recently used unpinned covers while over budget;
    // the key just stored is never its own victim.
    void store(const CoverArt& art, const std::string& key);
    // Drops the key's cover, its use entry and its eviction mark.
    void remove(const std::string& key);
    // A held cover made from the picture of `pictureKey` (CoverArt::pictureKey), under any key;
    // no use is counted. Items showing the same picture share its art instead of making it again.
    const CoverArt* madeFrom(const std::string& pictureKey) const;

    // 4 bytes per pixel of every distinct image of the cover (identity by shared image data).
    static int64_t cost(const CoverArt& art);

    int64_t bytes() const { return bytes_; }
    int64_t budget() const { return budget_; }
    size_t count() const { return cache_.size(); }
    const std::set<std::string>& pinned() const { return pinned_; }
    void setPinned(std::set<std::string> keys) { pinned_ = std::move(keys); }
    const std::set<std::string>& evicted() const { return evicted_; }
    // Takes the key out of `evicted` (a reload of its cover has started); nothing else changes.
    void unmarkEvicted(const std::string& key) { evicted_.erase(key); }
    uint64_t tick() const { return tick_; }

private:
    void forget(std::unordered_map<std::string, CoverArt>::iterator entry);

    std::unordered_map<std::string, CoverArt> cache_;
    // The keys holding art of each picture key.
    std::unordered_map<std::string, std::set<std::string>> byPicture_;
    std::unordered_map<std::string, uint64_t> lastUse_;
    uint64_t tick_ = 0;
    int64_t bytes_ = 0;
    int64_t budget_;
    std::set<std::string> pinned_;
    std::set<std::string> evicted_;
};

} // namespace quarl
