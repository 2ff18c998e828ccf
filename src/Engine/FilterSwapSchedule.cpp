// The timed filter swaps of an offline render, taken when due.
#include "Engine/FilterSwapSchedule.h"

#include <algorithm>

namespace quarl {

FilterSwapSchedule::FilterSwapSchedule(std::vector<std::pair<double, std::string>> swaps) : swaps_(std::move(swaps)) {
    std::stable_sort(swaps_.begin(), swaps_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::optional<std::string> FilterSwapSchedule::takeDue(double playbackTime) {
    if (empty() || !(swaps_[next_].first <= playbackTime)) {
        return std::nullopt;
    }
    return swaps_[next_++].second;
}

} // namespace quarl
