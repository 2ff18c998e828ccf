// SpeedPitchCard: the rules of the speed and pitch card and its chip (typed values, the slider's
// speed scale, the texts).
#include "PlayerCore/ViewMath/Cards/SpeedPitchCard.h"

#include "PlayerCore/Audio/SpeedPitch.h"
#include "PlayerCore/Foundation/AsciiText.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/ViewMath/Shared/ValueFieldText.h"

#include <algorithm>
#include <cmath>

namespace quarl::SpeedPitchCard {

namespace {

std::string without(std::string_view text, char drop) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text) {
        if (c != drop) {
            kept += c;
        }
    }
    return kept;
}

// The bottom and the width of the slider's scale, so its top is 0.5 + 1.5 = 2.0. sliderPosition
// and sliderSpeed both read these two, which keeps them inverses of each other up to rounding.
constexpr double sliderLow = 0.5;
constexpr double sliderSpan = 1.5;

} // namespace

std::optional<double> parseSpeed(std::string_view text) {
    const std::string kept = without(text, '%');
    const auto percent = parseNumber(text::trimmedBlanks(kept), NumberSyntax::withExponent);
    if (!percent) {
        return std::nullopt;
    }
    const double factor = *percent / 100;
    if (!std::isfinite(factor)) {
        return std::nullopt;
    }
    return factor;
}

std::optional<double> parsePitch(std::string_view text) {
    return parseNumber(without(text, '+'), NumberSyntax::withExponent);
}

int pitchCommitValue(double value) {
    // finiteOr has to come before the clamp, because std::clamp hands NaN through unchanged.
    return roundToInt<int>(std::clamp(finiteOr(value, 0), -1000.0, 1000.0));
}

double sliderPosition(double speed) {
    // Written as a negated comparison so that NaN, which fails every comparison, also lands at 0.
    if (!(speed >= sliderLow)) {
        return 0;
    }
    return (std::min(speed, sliderLow + sliderSpan) - sliderLow) / sliderSpan;
}

double sliderSpeed(double position) {
    const double p = std::isnan(position) ? 0 : clamp01(position);
    // The factor is rounded, not the position: 0.333 gives 0.9995 and so exactly 1.0, the value at
    // which chipText drops the speed.
    return roundHalfAway(p * sliderSpan + sliderLow, 2);
}

std::array<double, 7> sliderTicks() {
    std::array<double, 7> ticks{};
    for (size_t i = 0; i < ticks.size(); ++i) {
        // Steps of 0.25 in speed are 1/6 of the slider apart, so 100 % (i = 2) sits at about
        // 0.333, not in the middle.
        ticks[i] = sliderPosition(0.5 + 0.25 * static_cast<double>(i));
    }
    return ticks;
}

std::string chipText(double speed, int semitones, int cents) {
    std::string text;
    if (speed != 1.0) {
        text = SpeedPitch::speedText(speed);
    }
    if (semitones != 0 || cents != 0) {
        // The semitones are written even when they are 0 and only cents are set, so that a lone
        // number always means semitones.
        std::string pitch = ValueFieldText::signedText(semitones);
        if (cents != 0) {
            // A middle dot between the two, a cent sign after them.
            pitch += "\u00B7" + ValueFieldText::signedText(cents) + "\u00A2";
        }
        text += (text.empty() ? "" : " ") + pitch;
    }
    return text;
}

} // namespace quarl::SpeedPitchCard
