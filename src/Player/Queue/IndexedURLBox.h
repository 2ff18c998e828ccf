#pragma once
// IndexedURLBox: the results of parallel loads, kept by the position of the request.

#include "PlayerCore/Foundation/Url.h"

#include <mutex>
#include <optional>
#include <vector>

namespace quarl {

// Collects URLs delivered from any thread by the position of their request, so the loads can
// finish in any order and the result still follows the requests' order.
class IndexedURLBox final {
public:
    explicit IndexedURLBox(size_t count) : slots_(count) {}

    // Stores the URL of request `index`; an index outside the box is ignored.
    void set(size_t index, Url url) {
        std::lock_guard lock(mutex_);
        if (index < slots_.size()) {
            slots_[index] = std::move(url);
        }
    }

    // The delivered URLs in request order; requests without one are left out.
    std::vector<Url> urls() const {
        std::lock_guard lock(mutex_);
        std::vector<Url> list;
        for (const std::optional<Url>& slot : slots_) {
            if (slot) {
                list.push_back(*slot);
            }
        }
        return list;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::optional<Url>> slots_;
};

} // namespace quarl
