// PlayingIndicators: the playing bar meter's layout and motion, and the breathing ring's colour and strength.
#include "PlayerCore/ViewMath/Carousel/PlayingIndicators.h"

#include <cmath>

namespace quarl {

namespace PlayingBars {

// The 5 is a bar plus its gap and 1.5 is half a bar: in a view 33 wide the centres fall at 11.5,
// 16.5 and 21.5.
double barCentre(int index, double width) { return (width - 13) * 0.5 + 5 * index + 1.5; }

double heightScale(int index, double t) {
    // The index changes both phase and speed (3.1, 4.4 and 5.7 rad/s for bars 0 to 2), so the bars
    // do not move in step.
    return std::abs(std::sin(1.7 * index + (1.3 * index + 3.1) * t)) * 0.65 + 0.35;
}

std::vector<double> loop(int index, double t0) {
    const int n = static_cast<int>(loopSeconds) * samplesPerSecond;
    std::vector<double> values;
    values.reserve(static_cast<size_t>(n) + 1);
    // The end is included: 24 × 120 gives 2880 steps and 2881 values, the last one at t0 + 24 s.
    for (int k = 0; k <= n; ++k) {
        values.push_back(heightScale(index, t0 + static_cast<double>(k) / samplesPerSecond));
    }
    return values;
}

} // namespace PlayingBars

namespace PlayingBreathGlow {

namespace {
RGB mix(const RGB& a, const RGB& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
} // namespace

RGB rgb(const std::optional<AmbientPalette>& artPalette, const AmbientPalette& appPalette, bool followCover) {
    RGB base;
    if (!artPalette) {
        base = mix(appPalette.accent, appPalette.tertiary, 0.3);
    } else {
        base = mix(artPalette->accent, artPalette->tertiary, 0.35);
        if (!followCover) {
            base = mix(base, appPalette.accent, 0.48);
        }
    }
    return mix(base, RGB(1, 1, 1), 0.24);
}

Breath breath(bool active, bool reduceMotion, double t) {
    if (!active) {
        return {0, 0};
    }
    // The cosine starts a breath at 0 and peaks after 1.9 s; reduced motion holds the ring halfway
    // instead.
    return {reduceMotion ? 0.5 : 0.5 - 0.5 * std::cos(angularSpeed * t), 1};
}

Strokes strokes(double b, double intensity) {
    // Intensity scales the two opacities but not the spread, which runs from 14 to 28.
    return {(0.26 + 0.38 * b) * intensity, (0.32 + 0.44 * b) * intensity, 14 + 14 * b};
}

} // namespace PlayingBreathGlow

} // namespace quarl
