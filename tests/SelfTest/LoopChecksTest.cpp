// The loop checks' pure logic: the watch over a playing loop and the seam measurement of a render.
#include "SelfTest/Checks/LoopWatch.h"
#include "SelfTest/Checks/SeamJumps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace quarl {
namespace {

struct WatchCase {
    const char* what;
    std::vector<double> positions; // one look every 0.1 s, from 0.1 s on
    bool passes;
    int jumps;
};

// A loop 3 → 5 s read every 0.1 s: `loops` falls from `top` back to 3, starting at `from`.
std::vector<double> looping(int loops, double top, double from = 3.0) {
    std::vector<double> out;
    double p = from;
    for (int n = 0; n <= loops; ++n) {
        for (; p < top - 1e-9; p += 0.1) {
            out.push_back(p);
        }
        out.push_back(top);
        p = 3.0;
    }
    return out;
}

TEST(LoopWatchTest, CountsFallsAndTheSettledRange) {
    std::vector<double> early = looping(2, 5.0);
    early.front() = 1.0; // before the settling time: counts for nothing but falls
    std::vector<double> under = looping(2, 5.0);
    under[21] = 2.39; // the first position after the first fall
    const std::vector<WatchCase> cases{
        {"two loops pass", looping(2, 5.0), true, 2},
        {"four loops pass", looping(4, 5.0), true, 4},
        {"five loops cut short fail", looping(5, 5.0), false, 5},
        {"a single fall fails", looping(1, 5.0), false, 1},
        {"5.08 is within the range", looping(2, 5.08), true, 2},
        {"5.09 is past it", looping(2, 5.09), false, 2},
        {"a position under 2.4 after settling fails", under, false, 2},
        {"a stray position before settling is no range", early, true, 2},
    };
    for (const WatchCase& c : cases) {
        LoopWatch watch(c.positions.front());
        for (size_t i = 0; i < c.positions.size(); ++i) {
            watch.look(c.positions[i], 0.1 * static_cast<double>(i + 1));
        }
        EXPECT_EQ(watch.jumps(), c.jumps) << c.what;
        EXPECT_EQ(watch.passes(2.4, 5.08), c.passes) << c.what;
    }
}

TEST(LoopWatchTest, AWatchThatNeverLookedFails) {
    LoopWatch watch(4.0);
    EXPECT_EQ(watch.jumps(), 0);
    EXPECT_EQ(watch.smallest(), 1'000'000'000);
    EXPECT_EQ(watch.largest(), 0);
    EXPECT_FALSE(watch.passes(2.4, 5.08));
}

// A render of the loop a → b over a tone of `hz`, made as the engine makes it: 0.2 s lead-in, three
// returns to A, 0.2 s after B; two channels, the second at half the first.
LoopSeam::Audio render(double hz, double a, double b, int rate = 48000) {
    LoopSeam::Audio audio;
    audio.channels = 2;
    audio.rate = rate;
    auto push = [&](double from, double to) {
        const long long first = std::llround(from * rate);
        const long long last = std::llround(to * rate);
        for (long long i = first; i < last; ++i) {
            const float v = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * i / rate));
            audio.samples.push_back(v);
            audio.samples.push_back(v / 2);
        }
    };
    push(a - SeamJumps::lead, b);
    push(a, b);
    push(a, b);
    push(a, b + SeamJumps::lead);
    return audio;
}

TEST(SeamJumpsTest, SeamFramesFollowTheLoopLength) {
    const auto frames = SeamJumps::seamFrames(2.0, 2.5, 48000);
    // Integer parts of (0.2 + n × 0.5) × 48000, which may fall a hair under the exact frame.
    EXPECT_NEAR(static_cast<double>(frames[0]), 33600, 1);
    EXPECT_NEAR(static_cast<double>(frames[1]), 57600, 1);
    EXPECT_NEAR(static_cast<double>(frames[2]), 81600, 1);
}

TEST(SeamJumpsTest, AHardCutStandsOutAndAWholePeriodLoopDoesNot) {
    // 441 Hz at 48 kHz: 0.5 s holds 220.5 periods (a half-period jump, here far from a zero
    // crossing), 200/441 s exactly 200.
    const double a = 2.0131;
    const auto hard = SeamJumps::measure(render(441, a, a + 0.5), a, a + 0.5);
    ASSERT_TRUE(hard);
    EXPECT_GT(hard->seam, 5 * hard->natural);
    EXPECT_FALSE(hard->seamInaudible());

    const double whole = 200.0 / 441.0;
    // Whole periods of 48000/441 frames do not land on frames; the render's frames are rounded.
    const auto aligned = SeamJumps::measure(render(441, a, a + whole), a, a + whole);
    ASSERT_TRUE(aligned);
    EXPECT_TRUE(aligned->seamInaudible()) << aligned->seam << " against " << aligned->natural;
    EXPECT_GT(aligned->natural, 0.02f);
}

TEST(SeamJumpsTest, TheBoundOfAnInaudibleSeam) {
    SeamJumps at{10, 0.1f * 1.05f + 0.002f, 0.1f};
    EXPECT_TRUE(at.seamInaudible());
    SeamJumps above{10, 0.1f * 1.05f + 0.0021f, 0.1f};
    EXPECT_FALSE(above.seamInaudible());
    SeamJumps silent{1, 0, 0};
    EXPECT_EQ(silent.ratio(), 0.0f);
    EXPECT_TRUE(silent.seamInaudible());
}

TEST(SeamJumpsTest, RendersWithoutFramesOrFormatAreNoMeasurement) {
    LoopSeam::Audio empty;
    empty.channels = 2;
    empty.rate = 48000;
    EXPECT_FALSE(SeamJumps::measure(empty, 2, 2.5));
    LoopSeam::Audio one = empty;
    one.samples = {0.25f, 0.25f};
    const auto single = SeamJumps::measure(one, 2, 2.5);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->frames, 1);
    EXPECT_EQ(single->seam, 0);
    EXPECT_EQ(single->natural, 0);
    LoopSeam::Audio noChannels;
    noChannels.rate = 48000;
    noChannels.samples = {0.1f};
    EXPECT_FALSE(SeamJumps::measure(noChannels, 2, 2.5));
}

} // namespace
} // namespace quarl
