#pragma once
// SpeedPitchCard: the rules of the speed and pitch card and its chip (typed values, the slider's
// speed scale, the texts).

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quarl::SpeedPitchCard {

// A typed speed in percent as a factor: every "%" removed, spaces and tabs trimmed, then the
// strict number parser (exponents allowed); "150 %" → 1.5. None for anything else, non-finite
// numbers included.
std::optional<double> parseSpeed(std::string_view text);

// A typed pitch value (semitones or cents): every "+" removed, then the strict number parser on
// the rest as it stands (a space makes it no number; only the ASCII minus is read).
std::optional<double> parsePitch(std::string_view text);

// The whole number a parsed pitch value commits: rounded half away from zero after clamping to
// ±1000, far beyond every pitch limit, so the conversion is always defined.
int pitchCommitValue(double value);

// The slider covers 50 % … 200 %: the thumb's position (0 … 1) for a speed, at the ends for
// speeds beyond the scale.
double sliderPosition(double speed);
// The speed asked for at a slider position (clamped to 0 … 1), taken to the nearest hundredth.
double sliderSpeed(double position);
// The positions of 50 %, 75 %, 100 %, 125 %, 150 %, 175 % and 200 % on the slider.
std::array<double, 7> sliderTicks();

// The speed-pitch chip's short form: the speed text unless it is 100 %, then the pitch as "+3" or,
// with cents, "+0·+30¢"; the parts joined by one space.
std::string chipText(double speed, int semitones, int cents);

} // namespace quarl::SpeedPitchCard
