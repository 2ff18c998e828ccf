// FramePacing: the verdict mark of a measured stretch of display refresh.
#include "SelfTest/Checks/FramePacing.h"

#include <algorithm>
#include <cmath>

namespace quarl {

namespace {

double slowShare(const RedrawReference& r) {
    return r.intervals > 0 ? static_cast<double>(r.slow) / r.intervals : 0.0;
}

} // namespace

RedrawReference RedrawReference::harder(const RedrawReference& a, const RedrawReference& b) {
    RedrawReference r = slowShare(a) >= slowShare(b) ? a : b;
    // A reference that measured nothing (0 fps) says nothing of the rate.
    if (a.fps > 0 && b.fps > 0) {
        r.fps = std::min(a.fps, b.fps);
    } else {
        r.fps = std::max(a.fps, b.fps);
    }
    return r;
}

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
