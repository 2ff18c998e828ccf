// EQBandCount: the two band layouts of the graphic equalizer.
#include "PlayerCore/Audio/EQBandCount.h"

#include "PlayerCore/Foundation/Numbers.h"

namespace quarl {

namespace {

std::vector<double> makeCentres(int n) {
    std::vector<double> centres;
    centres.reserve(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        // Dividing by n − 1 puts the first centre at 20 Hz and the last at 20000 Hz, so n must be
        // at least 2. With 16 bands the second centre is 20 × 1000^(1/15), about 31.7 Hz.
        centres.push_back(20.0 * std::pow(1000.0, static_cast<double>(j) / static_cast<double>(n - 1)));
    }
    return centres;
}

} // namespace

std::optional<EQBandCount> EQBandCount::fromRawValue(int raw) {
    switch (raw) {
    case 16:
        return EQBandCount(sixteen);
    case 32:
        return EQBandCount(thirtyTwo);
    default:
        return std::nullopt;
    }
}

const std::vector<double>& EQBandCount::frequencies() const {
    // Both lists are built once, on the first call, and live until the program ends, so the
    // returned reference stays valid.
    static const std::vector<double> sixteenCentres = makeCentres(16);
    static const std::vector<double> thirtyTwoCentres = makeCentres(32);
    return value_ == sixteen ? sixteenCentres : thirtyTwoCentres;
}

double EQBandCount::bandwidthOctaves() const {
    // About 0.66 octaves for 16 bands and 0.32 for 32.
    return std::log2(1000.0) / static_cast<double>(rawValue() - 1);
}

std::string EQBandCount::label(double hz) {
    if (hz >= 1000) {
        const double k = hz / 1000;
        if (k >= 10) {
            return numtext::fixed(k, 0) + "k";
        }
        std::string text = numtext::fixed(k, 1);
        // A whole number of kilohertz drops its ".0" ("1.0k" → "1k").
        if (text.ends_with(".0")) {
            text.resize(text.size() - 2);
        }
        return text + "k";
    }
    if (hz >= 100) {
        // Captions from 100 up to 1000 Hz go to the nearest multiple of 5: 796.2 / 5 = 159.24
        // rounds to 159, which gives "795".
        return numtext::fixed(roundHalfAway(hz / 5) * 5, 0);
    }
    return numtext::fixed(roundHalfAway(hz), 0);
}

} // namespace quarl
