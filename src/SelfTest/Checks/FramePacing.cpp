// FramePacing: the verdict mark of a measured stretch of display refresh.
#include "SelfTest/Checks/FramePacing.h"

#include <algorithm>

namespace quarl {

std::string pacingMark(bool windowVisible, double fps, double screenHz, int slow, int intervals) {
    if (!windowVisible) {
        return "–";
    }
    const bool fast = fps >= 0.85 * std::max(screenHz, 1.0);
    const bool even = intervals < 100 ? slow <= 2 : slow <= intervals / 50;
    return fast && even ? "✓" : "✗";
}

} // namespace quarl
