// Tests of AudioSpectrum.
#include "PlayerCore/Analysis/AudioSpectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace quarl;

namespace {

// Starts at phase zero with amplitude 0.5. The sum is done in double and narrowed to float only at
// the end, so a long signal keeps its phase.
std::vector<float> sine(double hz, size_t samples, int rate) {
    std::vector<float> x(samples);
    for (size_t k = 0; k < samples; ++k) {
        x[k] = static_cast<float>(0.5 * std::sin(2 * M_PI * hz * static_cast<double>(k) / rate));
    }
    return x;
}

} // namespace

// Pins the whole band table. Neighbouring bands overlap by a bin or two, and the narrow low bands
// share most of theirs, so a bin can count towards more than one band.
TEST(AudioSpectrum, BandBinsAt22050Hz) {
    const std::vector<std::pair<int, int>> expected = {
        {1, 2},     {1, 3},     {2, 3},     {2, 4},     {3, 4},     {3, 5},     {4, 6},     {5, 7},
        {6, 8},     {7, 10},    {9, 11},    {10, 14},   {13, 16},   {15, 19},   {18, 23},   {22, 28},
        {27, 33},   {32, 39},   {38, 47},   {46, 56},   {55, 67},   {66, 81},   {80, 97},   {96, 116},
        {115, 139}, {138, 166}, {165, 199}, {198, 239}, {238, 286}, {285, 343}, {342, 411}, {410, 492}};
    const auto bins = AudioSpectrum::bandBins(22050);
    using Ranges = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Ranges(bins.begin(), bins.end()), expected);
    // At 48 kHz the top is 16 kHz and the last band ends at bin 342; nothing passes 511.
    for (const auto& [lo, hi] : AudioSpectrum::bandBins(48000)) {
        // Bin 0, the constant part of the signal, stays outside the bands, and 511 is the last bin
        // below half the sample rate in a 1024-point transform.
        EXPECT_GE(lo, 1);
        EXPECT_LE(hi, 511);
        EXPECT_LE(lo, hi);
    }
}

// A frame needs a full 1024 samples, and each further frame needs one more hop: 1207 - 1024 = 183
// falls one short of 184, while 1208 just reaches it.
TEST(AudioSpectrum, FrameCounts) {
    EXPECT_EQ(AudioSpectrum::analyze(std::vector<float>(1023, 0.1f), 22050, 120).frameCount, 0);
    EXPECT_EQ(AudioSpectrum::analyze(std::vector<float>(1024, 0.1f), 22050, 120).frameCount, 1);
    EXPECT_EQ(AudioSpectrum::analyze(std::vector<float>(1207, 0.1f), 22050, 120).frameCount, 1);
    EXPECT_EQ(AudioSpectrum::analyze(std::vector<float>(1208, 0.1f), 22050, 120).frameCount, 2); // hop 184
    // 5000 samples would be enough for many frames, so the empty result comes from the zero sample
    // rate alone. The requested frame rate is still kept in it.
    const AudioSpectrum empty = AudioSpectrum::analyze(std::vector<float>(5000, 0.1f), 0, 120);
    EXPECT_EQ(empty, (AudioSpectrum{120, 0, {}}));
    EXPECT_EQ(AudioSpectrum::analyze(std::vector<float>(5000, 0.1f), 22050, 0).frameCount, 0);
    // Only the count is compared, because a NaN held in the result would not equal itself.
    EXPECT_EQ(AudioSpectrum::analyze(std::vector<float>(5000, 0.1f), 22050, std::nan("")).frameCount, 0);
}

TEST(AudioSpectrum, SilenceIsAllZero) {
    const auto spectrum = AudioSpectrum::analyze(std::vector<float>(22050, 0.0f), 22050, 120);
    // Without this check the loop below would pass on an empty table.
    ASSERT_GT(spectrum.frameCount, 0);
    ASSERT_EQ(spectrum.data.size(), static_cast<size_t>(spectrum.frameCount) * 32);
    for (uint8_t v : spectrum.data) {
        ASSERT_EQ(v, 0);
    }
}

TEST(AudioSpectrum, SteadySineClimbsWithTheAttack) {
    // 1 kHz sits in band 19 (bins 46 … 56 at 22050 Hz); it is the loudest value of every frame.
    const auto spectrum = AudioSpectrum::analyze(sine(1000, 22050, 22050), 22050, 120);
    // The loop below reads the first 20 rows, so they must exist. Rows lie one after another with
    // 32 bands each, hence f * 32 + band.
    ASSERT_GT(spectrum.frameCount, 20);
    std::vector<int> band19;
    for (int f = 0; f < 20; ++f) {
        band19.push_back(spectrum.data[static_cast<size_t>(f) * 32 + 19]);
    }
    // The distance to 255 shrinks by a factor of about 0.68 per frame: 175, 120, 82, 56. A changed
    // attack or scaling shows up here first.
    EXPECT_EQ(std::vector<int>(band19.begin(), band19.begin() + 4), (std::vector<int>{80, 135, 173, 199}));
    EXPECT_LT(band19[15], 255);
    EXPECT_EQ(band19[16], 255);
    for (int f = 0; f < spectrum.frameCount; ++f) {
        for (int b = 0; b < 32; ++b) {
            // The tone falls at bin 1000 * 1024 / 22050 = 46.4, and bins 46 and 47 belong to band
            // 18 as well, so a tie is allowed.
            EXPECT_LE(spectrum.data[static_cast<size_t>(f) * 32 + b],
                      spectrum.data[static_cast<size_t>(f) * 32 + 19]);
        }
    }
}

TEST(AudioSpectrum, SampleBlendsNeighbouringFrames) {
    // The largest value written is 11 * 20 + 31 = 251, so nothing wraps in a byte.
    AudioSpectrum table{120, 12, std::vector<uint8_t>(12 * 32)};
    for (int f = 0; f < 12; ++f) {
        for (int b = 0; b < 32; ++b) {
            table.data[static_cast<size_t>(f * 32 + b)] = static_cast<uint8_t>(f * 20 + b);
        }
    }
    auto levelsOf = [&](int f) {
        std::array<double, 32> l{};
        for (int b = 0; b < 32; ++b) {
            l[b] = (f * 20 + b) / 255.0;
        }
        return l;
    };
    // Times outside the table clamp to the first or last frame, and NaN counts as the start. Exact
    // equality works because levelsOf divides by 255 in double.
    EXPECT_EQ(table.sample(-3), levelsOf(0));
    EXPECT_EQ(table.sample(std::nan("")), levelsOf(0));
    EXPECT_EQ(table.sample(1000), levelsOf(11));
    EXPECT_EQ(table.sample(std::numeric_limits<double>::infinity()), levelsOf(11));
    // The argument is in seconds: 10.5 / 120 lies halfway between frames 10 and 11.
    const auto half = table.sample(10.5 / 120);
    for (int b = 0; b < 32; ++b) {
        EXPECT_NEAR(half[b], (levelsOf(10)[b] + levelsOf(11)[b]) / 2, 1e-12);
    }
    EXPECT_EQ(AudioSpectrum{}.sample(1), (std::array<double, 32>{}));
    // One byte short of 12 full rows. Even frame 0, whose 32 bytes are all present, then reads as
    // zeros.
    AudioSpectrum shortData{120, 12, std::vector<uint8_t>(12 * 32 - 1, 9)};
    EXPECT_EQ(shortData.sample(0), (std::array<double, 32>{}));
}

// A track long enough to be analysed in several stretches at once: every frame is there, in its
// place, with the same level once the attack has settled (a lost or misplaced frame would show
// as a dip), and the loudest band is the one holding the tone.
TEST(AudioSpectrum, LongSteadySineIsTheSameInEveryFrame) {
    const int rate = 22050;
    const auto x = sine(1000, static_cast<size_t>(rate) * 40, rate);
    const AudioSpectrum s = AudioSpectrum::analyze(x, rate, AudioSpectrum::defaultFPS);
    const size_t hop = 184; // round(22050 / 120)
    // 882000 samples give 880976 / 184 + 1 = 4788 frames.
    ASSERT_EQ(s.frameCount, static_cast<int>((x.size() - 1024) / hop + 1));
    const auto bins = AudioSpectrum::bandBins(rate);
    const int toneBin = static_cast<int>(std::lround(1000.0 * 1024 / rate));
    const uint8_t* settled = &s.data[100 * AudioSpectrum::bandCount];
    // On a tie max_element returns the lower band. That is harmless here, since bands 18 and 19
    // both hold bin 46.
    const auto toneBand =
            static_cast<size_t>(std::max_element(settled, settled + AudioSpectrum::bandCount) - settled);
    EXPECT_LE(bins[toneBand].first, toneBin);
    EXPECT_GE(bins[toneBand].second, toneBin);
    EXPECT_GE(settled[toneBand], 230);
    for (int f = 100; f < s.frameCount; ++f) {
        const uint8_t* row = &s.data[static_cast<size_t>(f) * AudioSpectrum::bandCount];
        // A hop is not a whole number of periods of the tone (22.05 samples each), so every window
        // starts at another phase; one level of difference is allowed for that.
        ASSERT_NEAR(row[toneBand], settled[toneBand], 1) << "frame " << f;
    }
}
