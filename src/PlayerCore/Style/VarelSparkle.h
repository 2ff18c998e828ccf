#pragma once
// VarelSparkle: the seeded sparkle pattern drawn inside frosted surfaces of the varel theme.

#include "PlayerCore/Style/RGB.h"

#include <vector>

namespace quarl {

// One sparkle: a small filled circle.
struct Sparkle {
    double x = 0; // centre, points from the top-left corner
    double y = 0;
    double radius = 0;
    RGB color;
    double opacity = 0;

    friend constexpr bool operator==(const Sparkle&, const Sparkle&) = default;
};

namespace VarelSparkle {

// The sparkles of a canvas of w × h points: min(w·h / 5000, 60) of them (truncated), from a
// generator that starts afresh for every call, so the same size always gives the same pattern.
// Sizes that are not finite or not positive give none.
std::vector<Sparkle> sparkles(double width, double height);

} // namespace VarelSparkle

} // namespace quarl
