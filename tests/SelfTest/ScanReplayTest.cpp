// The click checks' pure parts: the scan's event plans, their replay on samples, and the
// second-difference figures that judge a replay or a render.
#include "SelfTest/Checks/ScanReplay.h"
#include "SelfTest/Checks/SoundJolts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quarl::selftest {
namespace {

std::vector<float> tone(double hz, int rate, double seconds, int channels) {
    std::vector<float> out;
    const int frames = static_cast<int>(rate * seconds);
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            out.push_back(static_cast<float>(0.5 * std::sin(2 * M_PI * hz * i / rate)));
        }
    }
    return out;
}

TEST(ScanReplay, PlansJumpWhileMutedAndBackExactly) {
    for (const bool fade : {true, false}) {
        const auto events = ScanReplay::plan(fade, 10.0);
        std::vector<ScanReplay::Event> jumps;
        for (const auto& e : events) {
            if (e.kind != ScanReplay::Kind::volume) {
                jumps.push_back(e);
            }
        }
        ASSERT_EQ(jumps.size(), 16u) << fade;
        EXPECT_NEAR(jumps.front().time, 0.93, 1e-9) << fade;
        EXPECT_NEAR(jumps.front().value, 11.33, 1e-9) << fade;
        EXPECT_EQ(jumps.back().kind, ScanReplay::Kind::jumpBack) << fade;
        EXPECT_NEAR(jumps.back().time, 2.43, 1e-9) << fade;
        EXPECT_NEAR(jumps.back().value, 16.93, 1e-9) << fade;
        EXPECT_EQ(events.size(), fade ? 16u + 24u + 28u : 16u);
    }
    // With the fades every jump happens at volume 0, and the fade-in ends at full volume.
    double volume = 100;
    for (const auto& e : ScanReplay::plan(true, 10.0)) {
        if (e.kind == ScanReplay::Kind::volume) {
            volume = e.value;
        } else {
            EXPECT_NEAR(volume, 0, 1e-9) << e.time;
        }
    }
    EXPECT_NEAR(volume, 100, 1e-9);
}

TEST(ScanReplay, FadedReplayOfAToneIsFarSmootherThanNaiveJumps) {
    // A 441 Hz tone whose jumps of 0.4 s land on other phases: the naive replay clicks, the
    // player's does not sharpen the sound beyond plain playback.
    const int rate = 48000;
    for (const int channels : {1, 2}) {
        const auto source = tone(441.3, rate, 16, channels);
        const int n = rate * 4;
        const std::vector<float> plain(source.begin(), source.begin() + static_cast<long>(n) * channels);
        const auto normal = SoundJolts::measure(plain, channels);
        const auto player = SoundJolts::measure(
                ScanReplay::replay(source, channels, rate, n, 10.0, ScanReplay::plan(true, 10.0)), channels);
        const auto naive = SoundJolts::measure(
                ScanReplay::replay(source, channels, rate, n, 10.0, ScanReplay::plan(false, 10.0)), channels);
        EXPECT_LE(player.p999, normal.p999 * 1.5 + 0.0001) << channels;
        EXPECT_LE(player.largest, naive.largest / 10) << channels;
        EXPECT_GT(naive.largest, normal.largest * 10) << channels;
    }
}

TEST(ScanReplay, SourceFramesBeyondTheStretchStaySilent) {
    const std::vector<float> source(100, 0.25f);
    const std::vector<ScanReplay::Event> events{{0.0, ScanReplay::Kind::mutedJump, 10.5}};
    const auto out = ScanReplay::replay(source, 1, 100, 80, 10.0, events);
    ASSERT_EQ(out.size(), 80u);
    EXPECT_FLOAT_EQ(out[49], 0.25f); // source frame 99
    EXPECT_FLOAT_EQ(out[50], 0.0f);  // source frame 100 is past the end
}

TEST(SoundJolts, SecondDifferencesPercentileAndSilence) {
    struct Case {
        const char* what;
        std::vector<float> samples;
        int channels;
        double largest;
        int silence;
    };
    const std::vector<Case> cases{
        {"a step of 1", {0, 0, 0, 1, 1, 1}, 1, 1.0, 1},
        {"the louder channel counts", {0, 0, 0, 0, 0, 0, 0.5f, -1, 0.5f, -1}, 2, 1.0, 1},
        {"a gap of silence in a tone", {0.5f, 0.5f, 0, 0, 0, 0.5f, 0.5f}, 1, 0.5, 3},
        {"two frames cannot be measured", {0.3f, -0.3f}, 1, 0.0, 0},
    };
    for (const Case& c : cases) {
        const auto j = SoundJolts::measure(c.samples, c.channels);
        EXPECT_NEAR(j.largest, c.largest, 1e-6) << c.what;
        EXPECT_EQ(j.longestSilence, c.silence) << c.what;
        EXPECT_LE(j.p999, j.largest) << c.what;
    }
    // 1000 frames with one spike: the spike is above the 99.9 % value.
    std::vector<float> spike(2000, 0.0f);
    spike[1000] = 1;
    const auto j = SoundJolts::measure(spike, 1);
    EXPECT_NEAR(j.largest, 2.0, 1e-6);
    EXPECT_LT(j.p999, j.largest);
}

} // namespace
} // namespace quarl::selftest
