// CarouselLayout: the cover carousel's card size, slot width, visible index window and card transforms.
#include "PlayerCore/ViewMath/Carousel/CarouselLayout.h"

#include <algorithm>
#include <cmath>

namespace quarl::CarouselLayout {

double side(double width, double height) {
    const double s = std::min({0.32 * width, 0.62 * height, 460.0});
    // Negative sizes end at 0, so the side is never negative. A 1000 × 600 area gives min(320,
    // 372, 460) = 320.
    return std::isfinite(s) ? std::floor(std::max(s, 0.0)) : 0.0;
}

double slot(double side) { return 0.62 * side; }

std::optional<Range> visible(double position, int count) {
    if (count <= 0 || !std::isfinite(position)) {
        return std::nullopt;
    }
    // Position 2.3 with 10 cards gives -2 and 7, which the limits below turn into 0 … 7.
    const double lowest = std::floor(position) - windowReach;
    const double highest = std::ceil(position) + windowReach;
    const int first = static_cast<int>(std::max(lowest, 0.0));
    const int last = static_cast<int>(std::min(highest, static_cast<double>(count - 1)));
    // Happens when the position lies far outside the cards: position 8 with 3 cards gives first 4
    // and last 2.
    if (first > last) {
        return std::nullopt;
    }
    return Range{first, last};
}

bool isCenter(int index, double position, int centeredIndex) {
    // The comparison is strict, so exactly halfway between two cards neither is the centre.
    return std::abs(index - position) < 0.5 && index == centeredIndex;
}

double drawnScale(double scale) { return std::abs(scale - 1) < 0.001 ? 1.0 : scale; }

double turnAngle(double rotationY) { return -0.7 * rotationY; }

double turnPerspective(double angle) { return std::abs(angle) > 0.01 ? 0.3 : 0.0; }

} // namespace quarl::CarouselLayout
