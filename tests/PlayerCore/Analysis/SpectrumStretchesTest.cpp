// Tests of SpectrumStretches: the spectrum in pieces equals the spectrum in one go.
#include "PlayerCore/Analysis/SpectrumStretches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace quarl;

namespace {

// A rising tone over seeded noise whose loudness changes along the track, so that every stretch
// holds different frames and the loudest frame lies in one stretch only.
std::vector<float> varied(size_t samples, int rate) {
    std::vector<float> x(samples);
    uint32_t seed = 12345;
    double phase = 0;
    for (size_t k = 0; k < samples; ++k) {
        seed = seed * 1664525u + 1013904223u;
        const double noise = static_cast<double>(seed >> 8) / double(1 << 24) - 0.5;
        const double t = static_cast<double>(k) / rate;
        phase += 2 * M_PI * (200 + 60 * t) / rate;
        const double loudness = 0.2 + 0.7 * std::fabs(std::sin(t / 7));
        x[k] = static_cast<float>(loudness * (0.6 * std::sin(phase) + 0.2 * noise));
    }
    return x;
}

AudioSpectrum measuredInReverse(SpectrumStretches& stretches) {
    for (size_t k = stretches.count(); k-- > 0;) {
        stretches.measure(k);
    }
    return stretches.merge();
}

} // namespace

// 8800 frames: four stretches' worth. Any cut, measured in any order, gives the spectrum of one go.
TEST(SpectrumStretches, EveryCutGivesTheSameSpectrum) {
    const int rate = 22050;
    const auto x = varied(1024 + 184 * 8799, rate);
    const AudioSpectrum whole = AudioSpectrum::analyze(x, rate, AudioSpectrum::defaultFPS);
    ASSERT_EQ(whole.frameCount, 8800);
    const struct {
        unsigned workers;
        size_t stretches;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {16, 4}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.workers);
        SpectrumStretches stretches(x, rate, AudioSpectrum::defaultFPS, k.workers);
        EXPECT_EQ(stretches.count(), k.stretches);
        EXPECT_EQ(measuredInReverse(stretches), whole);
    }
}

// A short signal is one stretch however many workers there are; one without frames has none and
// merges into the empty spectrum at the asked rate, as `analyze` gives it.
TEST(SpectrumStretches, ShortAndEmptySignals) {
    const int rate = 22050;
    const auto shortTrack = varied(rate * 10, rate);
    SpectrumStretches few(shortTrack, rate, 120, 4);
    EXPECT_EQ(few.count(), 1u);
    EXPECT_EQ(measuredInReverse(few), AudioSpectrum::analyze(shortTrack, rate, 120));

    const std::vector<float> tiny(1023, 0.1f);
    SpectrumStretches none(tiny, rate, 90, 4);
    EXPECT_EQ(none.count(), 0u);
    const AudioSpectrum empty = none.merge();
    EXPECT_EQ(empty.frameCount, 0);
    EXPECT_EQ(empty.fps, 90);
    EXPECT_EQ(empty, AudioSpectrum::analyze(tiny, rate, 90));
    SpectrumStretches badRate(shortTrack, 0, 120, 4);
    EXPECT_EQ(badRate.count(), 0u);
}
