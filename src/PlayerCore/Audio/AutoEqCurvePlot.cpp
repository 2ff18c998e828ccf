/*
 * Samples a correction curve at evenly spaced log frequencies, scales and limits each gain to a
 * height between −1 and 1, and separately writes the strength as whole percent.
 */
#include "PlayerCore/Audio/AutoEqCurvePlot.h"

#include <cmath>

namespace quarl::AutoEq {

double plotFrequency(int i) {
    return 20 * std::pow(1000.0, static_cast<double>(i) / plotSegments);
}

std::vector<double> plotLevels(const Curve& curve, double strength) {
    const double share = std::isnan(strength) ? 0 : strength;
    std::vector<double> levels;
    levels.reserve(plotSegments + 1);
    for (int i = 0; i <= plotSegments; ++i) {
        const double scaled = share * curve.gain(plotFrequency(i));
        double limited = scaled;
        // The negated test also catches NaN, which an infinite strength times a gain of 0
        // produces; it is drawn on the zero line. At strength 0.5, a gain of 6 dB becomes 3 dB and
        // a height of 0.25.
        if (!(scaled < plotRangeDb)) {
            limited = std::isnan(scaled) ? 0 : plotRangeDb;
        } else if (scaled < -plotRangeDb) {
            limited = -plotRangeDb;
        }
        levels.push_back(limited / plotRangeDb);
    }
    return levels;
}

std::string strengthPercentText(double strength) {
    if (!std::isfinite(strength)) {
        return "0";
    }
    // 100 × a step of 0.05 can land a hair below the whole number it stands for.
    const double percent = std::trunc(strength * 100 + (strength >= 0 ? 1e-9 : -1e-9));
    return std::to_string(static_cast<long long>(percent));
}

} // namespace quarl::AutoEq
