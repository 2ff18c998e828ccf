// AudioSpectrum: the whole-track spectrum behind the equalizer card's 32 bars.
#include "PlayerCore/Analysis/AudioSpectrum.h"

#include "PlayerCore/Analysis/SpectrumStretches.h"
#include "PlayerCore/Foundation/Numbers.h"

#include <algorithm>
#include <cmath>

namespace quarl {

namespace {

// Spreads 32 bands over the FFT bins, fills a level table and reads it back at a playback time.
// analyze leaves the table's making to SpectrumStretches, measuring its stretches one after
// another before merging them. sample needs only the finished table and blends two neighbouring
// frames of it.
constexpr int frameSize = 1024;

} // namespace

std::array<std::pair<int, int>, AudioSpectrum::bandCount> AudioSpectrum::bandBins(int sampleRate) {
    std::array<std::pair<int, int>, bandCount> bins{};
    const double rate = sampleRate;
    const double top = std::min(0.48 * rate, 16000.0);
    // The edges rise by a constant factor: at 44100 Hz they run from 32 Hz over about 716 Hz at b
    // = 16 to 16000 Hz.
    auto edge = [&](int b) { return 32 * std::pow(top / 32, static_cast<double>(b) / bandCount); };
    for (int b = 0; b < bandCount; ++b) {
        // Bin 0, the constant part, stays out: at 44100 Hz band 0 starts at floor(0.74) = 0 and is
        // raised to 1.
        const int lo = std::clamp(clampToInt<int>(std::floor(edge(b) * frameSize / rate)), 1, 511);
        const int hi =
            std::max(std::min(clampToInt<int>(std::ceil(edge(b + 1) * frameSize / rate)), 511), lo);
        bins[static_cast<size_t>(b)] = {lo, hi};
    }
    return bins;
}

AudioSpectrum AudioSpectrum::analyze(std::span<const float> x, int sampleRate, double fps) {
    SpectrumStretches stretches(x, sampleRate, fps, 1);
    for (size_t k = 0; k < stretches.count(); ++k) {
        stretches.measure(k);
    }
    return stretches.merge();
}

std::array<double, AudioSpectrum::bandCount> AudioSpectrum::sample(double time) const {
    std::array<double, bandCount> levels{};
    if (frameCount <= 0 || data.size() < static_cast<size_t>(frameCount) * bandCount) {
        return levels;
    }
    double pos = time * fps;
    if (!(pos >= 0)) {
        pos = 0; // negative or not a number
    }
    const int last = frameCount - 1;
    const int f = std::min(clampToInt<int>(std::floor(pos)), last);
    const int g = std::min(f + 1, last);
    const uint8_t* df = &data[static_cast<size_t>(f) * bandCount];
    const uint8_t* dg = &data[static_cast<size_t>(g) * bandCount];
    // Past the end f and g are both the last frame while pos - f can exceed 1, so the blend is
    // switched off.
    const double frac = f == g ? 0.0 : pos - f;
    for (size_t b = 0; b < bandCount; ++b) {
        const double a = df[b] / 255.0;
        levels[b] = a + frac * (dg[b] / 255.0 - a);
    }
    return levels;
}

} // namespace quarl
