// CoverStore: the covers held in memory, by item path, within a byte budget.
#include "Media/CoverStore.h"

#include <unistd.h>

#include <algorithm>

namespace quarl {

namespace {

// Keeps cover art in a map by key and evicts the least recently used entries once their summed
// pixel bytes pass the budget. `store` adds the bytes and the picture link, and `forget` takes
// both back, so replacing, evicting and removing all go through it before the entry goes. Reads
// through `art` and stores both advance one tick counter, which orders the evictions.
int64_t pixelBytes(const QImage& image) {
    return 4 * static_cast<int64_t>(image.width()) * image.height();
}

bool same(const QImage& a, const QImage& b) {
    return a.cacheKey() == b.cacheKey();
}

} // namespace

int64_t CoverStore::budgetFor(int64_t physicalBytes) {
    if (physicalBytes <= 0) {
        return minimumBudget;
    }
    return std::clamp(physicalBytes / memoryShare, minimumBudget, maximumBudget);
}

int64_t CoverStore::defaultBudget() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return budgetFor(pages > 0 && pageSize > 0 ? static_cast<int64_t>(pages) * pageSize : 0);
}

// Images sharing pixel data are counted once. With a 512 × 512 picture that is its own thumbnail
// and two separate 256 × 256 variants: 1,048,576 + 2 × 262,144 = 1,572,864 bytes.
int64_t CoverStore::cost(const CoverArt& art) {
    int64_t total = pixelBytes(art.image);
    if (!same(art.thumbnail, art.image)) {
        total += pixelBytes(art.thumbnail);
    }
    if (!same(art.frosted, art.image)) {
        total += pixelBytes(art.frosted);
    }
    if (!same(art.backdrop, art.image) && !same(art.backdrop, art.frosted)) {
        total += pixelBytes(art.backdrop);
    }
    return total;
}

std::optional<CoverArt> CoverStore::art(const std::string& key) {
    const auto it = cache_.find(key);
    if (it == cache_.end()) {
        return std::nullopt;
    }
    lastUse_[key] = ++tick_;
    return it->second;
}

const CoverArt* CoverStore::madeFrom(const std::string& pictureKey) const {
    if (pictureKey.empty()) {
        return nullptr;
    }
    const auto holders = byPicture_.find(pictureKey);
    // The set is never empty here, as `forget` erases a picture's set along with its last holder.
    return holders == byPicture_.end() ? nullptr : peek(*holders->second.begin());
}

// Leaves `lastUse_` and `evicted_` to the caller. The cost is read before the entry is erased.
void CoverStore::forget(std::unordered_map<std::string, CoverArt>::iterator entry) {
    bytes_ -= cost(entry->second);
    if (const std::string& picture = entry->second.pictureKey; !picture.empty()) {
        if (const auto holders = byPicture_.find(picture); holders != byPicture_.end()) {
            holders->second.erase(entry->first);
            if (holders->second.empty()) {
                byPicture_.erase(holders);
            }
        }
    }
    cache_.erase(entry);
}

void CoverStore::store(const CoverArt& art, const std::string& key) {
    if (const auto old = cache_.find(key); old != cache_.end()) {
        forget(old);
    }
    cache_[key] = art;
    bytes_ += cost(art);
    if (!art.pictureKey.empty()) {
        byPicture_[art.pictureKey].insert(key);
    }
    lastUse_[key] = ++tick_;
    evicted_.erase(key);
    while (bytes_ > budget_) {
        const std::string* victim = nullptr;
        uint64_t oldest = 0;
        for (const auto& [candidate, use] : lastUse_) {
            // The cover just stored is never a victim, so one larger than the whole budget still
            // stays.
            if (candidate == key || pinned_.count(candidate)) {
                continue;
            }
            if (!victim || use < oldest) {
                victim = &candidate;
                oldest = use;
            }
        }
        if (!victim) {
            return; // everything else is pinned: the store stays over budget
        }
        // Copied because `victim` points into `lastUse_`, whose entry is erased before the name is
        // used again.
        const std::string name = *victim;
        const auto entry = cache_.find(name);
        if (entry == cache_.end()) {
            return;
        }
        forget(entry);
        lastUse_.erase(name);
        evicted_.insert(name);
    }
}

// Unlike an eviction, this leaves no mark in `evicted_`, and clears an earlier one.
void CoverStore::remove(const std::string& key) {
    if (const auto it = cache_.find(key); it != cache_.end()) {
        forget(it);
    }
    lastUse_.erase(key);
    evicted_.erase(key);
}

} // namespace quarl
