#pragma once
// AutoEqCurvePlot: the headphone correction curve as the AutoEq card draws it, and the card's
// strength texts.

#include "PlayerCore/Audio/AutoEqCurve.h"

#include <string>
#include <vector>

namespace quarl::AutoEq {

// The drawing spans 20 Hz … 20 kHz on a log axis in this many straight segments.
inline constexpr int plotSegments = 80;
// The drawing's full scale: ±12 dB reach the top and bottom edges whatever the curve holds.
inline constexpr double plotRangeDb = 12;

// The frequency of plot point `i` (0 … plotSegments): 20 × 1000^(i / plotSegments) Hz.
double plotFrequency(int i);

// The plotSegments + 1 heights of the curve as heard: the gain at each plot frequency scaled by
// `strength`, limited to −12 … 12 dB (12 dB is reached from 12 on, −12 below −12), over 12: from
// −1 (bottom edge) to 1 (top edge), 0 on the zero line. A strength that is not a number counts as 0.
std::vector<double> plotLevels(const Curve& curve, double strength);

// The strength as the card writes it: whole percent, cut toward zero, without "%". Every step of
// 0.05 shows exactly 100 times its value (0.35 → "35"), so the step's float error is not cut off.
std::string strengthPercentText(double strength);

} // namespace quarl::AutoEq
