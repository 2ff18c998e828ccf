// FramePacing: the verdict mark of a measured stretch of display refresh.
#include "SelfTest/Checks/FramePacing.h"

#include <algorithm>
#include <cmath>

namespace quarl {

std::string pacingMark(bool windowVisible, double fps, double screenHz, int slow, int intervals,
                       const RedrawReference& reference, double waitScale) {
    if (!windowVisible) {
        return "–";
    }
    const double scale = std::isfinite(waitScale) ? std::max(waitScale, 1.0) : 1.0;
    const double screen = std::max(screenHz, 1.0);
    const double reachable = reference.fps > 0 ? std::min(screen, reference.fps) : screen;
    // A loaded machine's factor lowers the rate asked as it stretches the waits: the same share
    // of the reachable rate per unit of the factor.
    const bool fast = fps * scale >= 0.85 * reachable;
    const int fixed = intervals < 100 ? 2 : intervals / 50;
    // The reference's share of slow intervals for this many intervals, multiplied out before the
    // one division so that a whole count stays whole.
    const double widened = reference.intervals > 0
                                   ? static_cast<double>(reference.slow) * intervals * scale / reference.intervals
                                   : 0.0;
    const double allowed = fixed + std::ceil(widened);
    const bool even = slow <= allowed;
    return fast && even ? "✓" : "✗";
}

std::string pacingMark(bool windowVisible, double fps, double screenHz, int slow, int intervals) {
    return pacingMark(windowVisible, fps, screenHz, slow, intervals, RedrawReference{}, 1.0);
}

} // namespace quarl
