// CardMeasures: the measures of one carousel cover card, from its side and pose.
#include "PlayerCore/ViewMath/Carousel/CardMeasures.h"

#include <algorithm>
#include <cmath>

namespace quarl {

CardMeasures CardMeasures::forSide(double side) {
    CardMeasures m;
    m.side = side;
    m.height = std::floor(side + 0.17 * side);
    m.radius = std::floor(0.085 * side);
    m.margin = std::floor(0.045 * side);
    // Uses the margin after flooring, so the cover and its two margins add up to the side exactly:
    // side 300 gives margin 13 (from 13.5) and cover 274.
    m.coverSide = side - 2 * m.margin;
    m.coverRadius = 0.62 * m.radius;
    m.rise = std::floor(0.035 * side);
    // The lower limits keep the text readable on small cards; the title stops shrinking below a
    // side of about 298 points, the artist below 350.
    m.titleSize = std::max(0.042 * side, 12.5);
    m.artistSize = std::max(0.03 * side, 10.5);
    m.badgePadding = m.margin + 8;
    return m;
}

CardShadow CardShadow::of(double lift, bool lifted) {
    CardShadow s;
    // The lifted amounts come on top of the pose's lift: a lifted centre card (lift 1) gets
    // opacity 0.28, radius 42 and offset 26.
    s.opacity = 0.06 + 0.12 * lift + (lifted ? 0.1 : 0.0);
    s.radius = 14 + 14 * lift + (lifted ? 14 : 0);
    s.offsetY = 8 + 8 * lift + (lifted ? 10 : 0);
    return s;
}

CardSheen CardSheen::of(double poseX) {
    // The sheen moves against the card: x = 0.62 gives s of about -0.2 and stops near 0, 0.08 and
    // 0.18. The three offsets rise and share one clamp range, so the stops never get out of order.
    const double s = std::clamp(-0.32 * poseX, -0.6, 0.6);
    CardSheen sheen;
    sheen.clearBefore = std::clamp(std::max(s + 0.18, 0.0), 0.0, 1.0);
    sheen.peak = std::clamp(s + 0.28, 0.0, 1.0);
    sheen.clearAfter = std::clamp(s + 0.38, 0.0, 1.0);
    return sheen;
}

CardTilt CardTilt::of(bool hovering, double hoverX, double hoverY, bool isCenter, bool lifted) {
    if (!hovering || !isCenter || lifted) {
        return {};
    }
    // Measured from the card's middle, where both turns are 0; the corner (0, 0) gives tx -2.5 and
    // ty 2.
    return {(hoverX - 0.5) * 5, (hoverY - 0.5) * -4};
}

namespace CardLook {

double captionOpacity(double lift) { return 0.35 + 0.65 * lift; }

double reflectionOpacity(double lift, bool lifted) { return lifted ? 0.0 : 0.35 + 0.65 * lift; }

bool drawsReflection(bool hasArt, double poseOpacity) { return hasArt && poseOpacity > 0.05; }

double blurRadius(double poseBlur) { return poseBlur > 0.01 ? poseBlur : 0.0; }

double ringIntensity(double lift) { return 0.75 + 0.25 * lift; }

double faceTurn(double angle, bool isBack) { return isBack ? angle - 180 : angle; }

// The faces swap at 90 degrees, when the card is edge-on, and exactly one shows at any angle. The
// back's own turn there is -90 and reaches 0 at 180.
bool faceShows(double angle, bool isBack) { return isBack ? angle >= 90 : angle < 90; }

} // namespace CardLook

} // namespace quarl
