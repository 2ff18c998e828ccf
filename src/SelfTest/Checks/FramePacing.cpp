// FramePacing: the verdict mark of a measured stretch of display refresh.
#include "SelfTest/Checks/FramePacing.h"

#include <algorithm>
#include <cmath>

namespace quarl {

std::string pacingMark(bool windowVisible, double fps, double screenHz, int slow, int intervals,
                       const RedrawReference& reference) {
    if (!windowVisible) {
        return "–";
    }
    const double screen = std::max(screenHz, 1.0);
    const double reachable = reference.fps > 0 ? std::min(screen, reference.fps) : screen;
    const bool fast = fps >= 0.85 * reachable;
    const int fixed = intervals < 100 ? 2 : intervals / 50;
    // The reference's share of slow intervals for this many intervals, multiplied out before the
    // one division so that a whole count stays whole.
    const double shared = reference.intervals > 0
                                  ? static_cast<double>(reference.slow) * intervals / reference.intervals
                                  : 0.0;
    const bool even = slow <= fixed + std::ceil(shared);
    return fast && even ? "✓" : "✗";
}

std::string pacingMark(bool windowVisible, double fps, double screenHz, int slow, int intervals) {
    return pacingMark(windowVisible, fps, screenHz, slow, intervals, RedrawReference{});
}

} // namespace quarl
