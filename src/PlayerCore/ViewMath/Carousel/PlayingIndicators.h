#pragma once
// PlayingIndicators: the playing bar meter's layout and motion, and the breathing ring's colour and strength.

#include "PlayerCore/Style/AmbientPalette.h"
#include "PlayerCore/Style/RGB.h"

#include <optional>
#include <vector>

namespace quarl {

// The three-bar meter: 3-pt bars with 2-pt gaps, 13 pt in all, centred, standing on the bottom edge.
namespace PlayingBars {
inline constexpr int barCount = 3;
inline constexpr double barWidth = 3;
inline constexpr double barRadius = 1.5;
// Loop length (seconds) and samples per second of the precomputed bar motion.
inline constexpr double loopSeconds = 24;
inline constexpr int samplesPerSecond = 120;
// The horizontal centre of bar `index` in a view `width` points wide.
double barCentre(int index, double width);
// The height scale (0.35 … 1) of bar `index` at time `t` seconds.
double heightScale(int index, double t);
// The bar's whole loop: loopSeconds × samplesPerSecond + 1 values from the start time `t0`.
std::vector<double> loop(int index, double t0);
} // namespace PlayingBars

// The glow ring around the playing card.
namespace PlayingBreathGlow {
// One breath every 3.8 s.
inline constexpr double angularSpeed = 1.6534698176788385;
// The ring colour from the cover's palette (if any) and the application's soft-light palette.
RGB rgb(const std::optional<AmbientPalette>& artPalette, const AmbientPalette& appPalette, bool followCover);

// The ring's breath b (0…1) and visibility at media time `t`.
struct Breath {
    double b = 0;
    double visibility = 0;
    friend constexpr bool operator==(const Breath&, const Breath&) = default;
};
Breath breath(bool active, bool reduceMotion, double t);

// The ring's strokes for a breath and intensity: glow opacity a1, rim opacity a2, glow spread ρ.
struct Strokes {
    double glowOpacity = 0;
    double rimOpacity = 0;
    double spread = 0;
    friend constexpr bool operator==(const Strokes&, const Strokes&) = default;
};
Strokes strokes(double b, double intensity);
} // namespace PlayingBreathGlow

} // namespace quarl
