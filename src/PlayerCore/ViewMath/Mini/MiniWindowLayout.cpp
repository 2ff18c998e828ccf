// MiniWindowLayout: the mini window's size, its place at the bottom-right and the resize frames.
#include "PlayerCore/ViewMath/Mini/MiniWindowLayout.h"

#include <algorithm>
#include <cmath>

namespace quarl::MiniWindowLayout {

WindowFrame size(bool isVideo, double videoAspect) {
    if (!isVideo) {
        return {0, 0, audioWidth, audioHeight};
    }
    // The negated test also catches NaN. At exactly 0.5 the division below gives 1040 too, so the
    // height does not jump at the limit.
    if (!(videoAspect >= 0.5)) {
        return {0, 0, videoWidth, 1040};
    }
    // An aspect of 16:9 gives 292.5; from 2.6 upward the minimum of 200 takes over.
    return {0, 0, videoWidth, std::max(videoWidth / videoAspect, 200.0)};
}

WindowFrame placed(const WindowFrame& visibleArea, double width, double height) {
    // In a visible area of 1440 × 900 at the origin, a 452 × 156 window lands at (964, 720).
    return {visibleArea.x + visibleArea.width - width - margin, visibleArea.y + visibleArea.height - height - margin,
            width, height};
}

WindowFrame animated(const WindowFrame& from, const WindowFrame& to, double p) {
    // A NaN progress ends here as well, on the exact final frame.
    if (!(p < 1)) {
        return to;
    }
    const double t = std::max(p, 0.0);
    const double e = 1 - std::pow(1 - t, 3);
    const double x = from.x + e * (to.x - from.x);
    const double y = from.y + e * (to.y - from.y);
    const double w = from.width + e * (to.width - from.width);
    const double h = from.height + e * (to.height - from.height);
    // The smallest whole-point rectangle that contains the exact one.
    const double left = std::floor(x);
    const double top = std::floor(y);
    // The size is taken from the rounded edges: x 10.4 and width 100.3 end at 110.7, so the frame
    // runs from 10 to 111 and is 101 wide.
    return {left, top, std::ceil(x + w) - left, std::ceil(y + h) - top};
}

} // namespace quarl::MiniWindowLayout
