// The faders' gain law and the texts of the value pill.
#include "PlayerCore/ViewMath/Equalizer/EQFaderLaw.h"

#include "PlayerCore/Audio/EQBandCount.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quarl::EQFaderLaw {

namespace {

// To 0.5 dB steps, halves away from zero (std::round rounds them so).
double halfSteps(double db) { return std::round(db * 2) / 2; }

std::string formatted(const char* format, double value) {
    char buffer[48];
    // The size limit cuts an overlong text short instead of writing past the buffer.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

} // namespace

double bandGain(double y, double height) {
    // Written as a negation so that a NaN height is refused along with zero and negative ones.
    if (!(height > 0) || !std::isfinite(y)) {
        return 0;
    }
    const double f = y / height;
    // On a track 100 high, y = 25 gives f = 0.25 and a gain of +6 dB.
    const double raw = f < 0 ? 12.0 : (f > 1 ? -12.0 : -12.0 + 24.0 * (1.0 - f));
    // The dead zone must be tested before rounding: a raw 0.3 dB becomes 0 here, while rounding
    // alone would make it 0.5.
    if (std::abs(raw) < 0.35) {
        return 0;
    }
    return halfSteps(raw);
}

// Inverse of the band law without its rounding and dead zone: +6 dB on a track 100 high gives y =
// 25.
double bandY(double gain, double height) { return height * (1.0 - (gain + 12.0) / 24.0); }

double preampGain(double y, double height) {
    if (!(height > 0) || !std::isfinite(y)) {
        return 0;
    }
    const double f = std::clamp(y / height, 0.0, 1.0);
    // The range is 18 dB rather than 24, so 0 dB sits a third of the way down, not in the middle.
    return halfSteps(-12.0 + 18.0 * (1.0 - f));
}

double preampY(double gain, double height) { return height * (1.0 - (gain + 12.0) / 18.0); }

std::string signedGain(double db) { return formatted("%+.1f", db); }

std::string pillFrequency(double hz) {
    if (hz >= 10000) {
        return formatted("%.0f kHz", hz / 1000);
    }
    if (hz >= 1000) {
        return formatted("%.1f kHz", hz / 1000);
    }
    return formatted("%.0f Hz", hz);
}

std::string pillText(double gain, double hz) { return signedGain(gain) + " dB · " + pillFrequency(hz); }

std::string accessibleName(double gain, double hz) {
    return EQBandCount::label(hz) + "：" + signedGain(gain) + " dB";
}

} // namespace quarl::EQFaderLaw
