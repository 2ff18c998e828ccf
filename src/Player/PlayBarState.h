#pragma once
// PlayBarState: what the play bar's views hand to the controller while a gesture runs.

#include <optional>
#include <utility>

namespace quarl {

// The loop range being drawn or adjusted on the seek bar (low, high seconds); the loop card's
// time fields show it instead of A and B while it is set. Cleared at the end of every drag.
struct PlayBarState {
    std::optional<std::pair<double, double>> loopPreview;
};

} // namespace quarl
