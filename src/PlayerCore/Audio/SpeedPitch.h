#pragma once
// SpeedPitch: the speed and pitch ranges, rounding, pitch ratio, pitch filter and their texts.

#include <optional>
#include <string>
#include <string_view>

// Speed and pitch: the allowed ranges, the rounding of a speed, the pitch ratio, the engine filter
// that shifts pitch at unchanged tempo, and the texts shown for both. Speed itself goes to the
// engine's "speed" property with its own pitch correction.
namespace quarl::SpeedPitch {

template <typename T> struct ClosedRange {
    T lowerBound;
    T upperBound;
    constexpr bool contains(T value) const { return lowerBound <= value && value <= upperBound; }
    constexpr T clamp(T value) const {
        return value < lowerBound ? lowerBound : (value > upperBound ? upperBound : value);
    }
};

inline constexpr ClosedRange<double> speedRange{0.25, 4.0};
inline constexpr ClosedRange<int> semitoneRange{-12, 12};
inline constexpr ClosedRange<int> centsRange{-50, 50};
// "kelmopitch": the label of the pitch filter entry in the chain.
inline constexpr std::string_view label = "kelmopitch";

// Rounded to two decimals (halves away from zero), then clamped to the speed range; a speed that is
// not a number gives 1.
double clampSpeed(double speed);

// 2^(semitones/12 + cents/1200).
double ratio(int semitones, int cents);

// "@kelmopitch:lavfi=[aresample=48000,asetrate=R,asetpts=PTS*R/48000,aresample=48000,atempo=T]:o=[threads=1]"
// with R = round(48000 × ratio) and T = 48000/R to 8 decimals: a pitch shift by R/48000 at unchanged
// duration and unchanged time stamps, on the audio thread alone. Nothing when both are 0 (the stage is left out of the chain).
std::optional<std::string> filter(int semitones, int cents);

// The whole percentage: "125%".
std::string speedText(double speed);
// "+2 半音", "-20 音分", both joined by a space, or "原调" when both are 0.
std::string pitchText(int semitones, int cents);

} // namespace quarl::SpeedPitch
