#pragma once
// ResponseCurve: the equalizer's combined response as 128 samples, and the outline drawn through them.

#include "PlayerCore/Audio/EQState.h"
#include "PlayerCore/ViewMath/Shared/Geometry.h"

#include <vector>

namespace quarl::ResponseCurve {

inline constexpr int sampleCount = 128;
// The drawn range: ±18 dB from the middle line to the edges.
inline constexpr double range = 18;

// The response in dB at 128 log-spaced frequencies from the first band's centre to the last's: each
// band adds a bump of its gain, 1 / (1 + (octaves away / w)²) with w half the band spacing; clamped to
// ±18 dB. The preamp and the on/off switch take no part. Empty without bands.
std::vector<double> sample(const EQState& eq);

using quarl::Point;

// The outline through `values` spread over the rectangle (x, y, width, height): +18 dB at its top,
// 0 on its middle, −18 dB at its bottom; quadratic pieces ending halfway between neighbouring
// points with the earlier point as control, then a straight end. Each piece is flattened into
// `steps` points. Nothing for fewer than 2 values.
std::vector<Point> outline(const std::vector<double>& values, double x, double y, double width, double height,
                           int steps);

// Element by element, a missing element counting as 0: from + (to − from) × t, as long as the longer.
std::vector<double> blend(const std::vector<double>& from, const std::vector<double>& to, double t);

} // namespace quarl::ResponseCurve
