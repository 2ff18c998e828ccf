// CardPose: the on-screen pose of one carousel card, from its distance to the current position.
#include "PlayerCore/ViewMath/Carousel/CardPose.h"

#include <algorithm>
#include <cmath>

namespace quarl {

CardPose CardPose::pose(double relative, double visibleSide) {
    const double a = std::abs(relative);
    const double s = relative < 0 ? -1.0 : 1.0;
    const double q = std::min(a, 1.0);
    // Smoothstep: the slope is 0 at both ends, so scale, turn and dimming ease in and out over the
    // first card of distance.
    const double smooth = q * q * (3 - 2 * q);
    // The distance is split into stretches: q covers the first card, r the second, g the second
    // and third, and f everything past the second without a limit. Two cards away, x is 0.62 + 0.3
    // = 0.92.
    const double r = std::min(std::max(a - 1, 0.0), 1.0);
    const double g = std::min(std::max(a - 1, 0.0), 2.0);
    const double f = std::max(a - 2, 0.0);

    CardPose pose;
    pose.x = s * (0.62 * q + 0.3 * r + 0.2 * f);
    pose.scale = 1 - 0.16 * smooth - 0.06 * g;
    pose.rotationY = -s * (52 * smooth + 4 * g);
    pose.zIndex = -a;
    pose.dim = 0.3 * smooth + 0.12 * g;
    pose.blur = 1.6 * g;
    // Fades linearly over the last card of the range: with visibleSide 3.6 a card is opaque up to
    // 2.6, half visible at 3.1 and gone at 3.6.
    pose.opacity = a <= visibleSide - 1 ? 1.0 : std::max((visibleSide - 1 - a) + 1, 0.0);
    pose.lift = 1 - q;
    return pose;
}

} // namespace quarl
