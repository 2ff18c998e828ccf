#pragma once
// PrefetchWindow: the queue rows around a position whose details and covers are kept ready.

#include <algorithm>
#include <optional>

namespace quarl {

// The rows from five before to five after a queue position, clamped to the queue.
struct PrefetchWindow {
    static constexpr int reach = 5;
    int low = 0;
    int high = 0;

    // Nothing for an empty queue, or for a position so far outside it that no row is near.
    static std::optional<PrefetchWindow> around(int index, int count) {
        const PrefetchWindow window{std::max(index - reach, 0), std::min(index + reach, count - 1)};
        if (count <= 0 || window.low > window.high) {
            return std::nullopt;
        }
        return window;
    }

    bool operator==(const PrefetchWindow&) const = default;
};

} // namespace quarl
