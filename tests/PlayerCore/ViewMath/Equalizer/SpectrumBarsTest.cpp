// Tests of the spectrum bars' levels, places and resting.
#include "PlayerCore/ViewMath/Equalizer/SpectrumBars.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;

namespace {

// Steps SpectrumBars with made-up inputs and checks how the bars' levels follow spectrum, volume,
// equalizer gains, pause and mute, and how bars are sized and placed. Each step() takes the
// inputs, the elapsed seconds and the current time, and moves the stored levels toward new
// targets. With reduceMotion set, as here, one step reaches the target, so exact levels can be
// checked. Tests of easing, resting or breathing turn it off.
SpectrumBars::Inputs playing(double level) {
    SpectrumBars::Inputs in;
    in.isPlaying = true;
    in.spectrum.emplace();
    in.spectrum->fill(level);
    in.gains = std::vector<double>(16, 0.0);
    in.reduceMotion = true; // no shimmer, targets reached at once
    return in;
}

} // namespace

TEST(SpectrumBars, LevelsFollowTheSpectrumScaledByVolume) {
    struct Case {
        double volume;
        double expected; // 0.72 e s + 0.14 at s = 0.5
    } cases[] = {{80, 0.5}, {120, 0.5}, {40, 0.32}, {10, 0.23}};
    // The factor e is volume / 80 held between 0.25 and 1. Volume 40 gives 0.72 × 0.5 × 0.5 + 0.14
    // = 0.32; volume 10 would give 0.125 but is lifted to 0.25, hence 0.23.
    for (const Case& c : cases) {
        SpectrumBars bars;
        auto in = playing(0.5);
        in.volume = c.volume;
        bars.step(in, 1.0 / 60, 1);
        EXPECT_NEAR(bars.levels()[5], c.expected, 1e-9) << "volume " << c.volume;
    }
}

TEST(SpectrumBars, LevelsStayBetweenTenAndEightyFourPercent) {
    SpectrumBars bars;
    bars.step(playing(1.0), 1.0 / 60, 1);
    // 0.72 × 1 + 0.14 = 0.86 is held at the 0.84 ceiling.
    EXPECT_EQ(bars.levels()[0], 0.84);
    bars.step(playing(0.0), 1.0 / 60, 1);
    EXPECT_NEAR(bars.levels()[0], 0.14, 1e-12);
    auto quiet = playing(0.0);
    quiet.volume = 1;
    bars.step(quiet, 1.0 / 60, 1);
    EXPECT_NEAR(bars.levels()[0], 0.14, 1e-12) << "0.72 × 0.25 × 0 + 0.14";
    EXPECT_EQ(SpectrumBars::barHeight(0.001, 100), 4) << "never below 4 points";
}

TEST(SpectrumBars, AFaderAtPlusTwelveTiltsItsBarsWhenTheEqualizerIsOn) {
    // A spectrum of 0.4 gives 0.428, and 0.567 after the tilt. Staying below the 0.84 ceiling
    // keeps the full factor of 1.325 visible.
    auto in = playing(0.4);
    in.gains[0] = 12;
    SpectrumBars flat;
    flat.step(in, 1.0 / 60, 1);
    in.eqOn = true;
    SpectrumBars tilted;
    tilted.step(in, 1.0 / 60, 1);
    EXPECT_NEAR(tilted.levels()[0], flat.levels()[0] * 1.325, 1e-12);
    EXPECT_EQ(tilted.levels()[31], flat.levels()[31]);
    EXPECT_DOUBLE_EQ(SpectrumBars::tilt(in, 0), 1.325);
    in.eqOn = false;
    EXPECT_DOUBLE_EQ(SpectrumBars::tilt(in, 0), 1);
}

TEST(SpectrumBars, RiseAndFallTimeConstants) {
    SpectrumBars bars; // starts at 0.12
    auto in = playing(1.0);
    in.reduceMotion = false;
    in.spectrum->fill(1.0);
    // The step lasts exactly one rise time constant, 14 ms, so the bar covers 1 − 1/e, about 63 %,
    // of the way to 0.84.
    bars.step(in, 0.014, 0); // shimmer at now 0 for bar 0 is 0
    EXPECT_NEAR(bars.levels()[0], 0.12 + (0.84 - 0.12) * (1 - std::exp(-1.0)), 1e-9);
    SpectrumBars falling;
    // Over three seconds of frames bring the bar to its top before the fall is measured. Time
    // stays at 0 to keep bar 0 free of shimmer.
    for (int i = 0; i < 200; ++i) {
        falling.step(in, 1.0 / 60, 0);
    }
    const double top = falling.levels()[0];
    in.spectrum->fill(0);
    // Falling is three times slower than rising: 42 ms is one time constant here.
    falling.step(in, 0.042, 0);
    EXPECT_NEAR(falling.levels()[0], top + (0.14 - top) * (1 - std::exp(-1.0)), 1e-9);
}

// Paused the bars fall to a still resting level between 10 % and 16 % (times the tilt) and then stay:
// no further frame moves them, so the view can stop asking for frames.
TEST(SpectrumBars, PausedTheyComeToRestAndStayStill) {
    SpectrumBars bars;
    auto in = playing(0.9);
    in.reduceMotion = false;
    for (int i = 0; i < 30; ++i) {
        bars.step(in, 1.0 / 60, i / 60.0);
    }
    EXPECT_FALSE(bars.settled(0.001));
    in.isPlaying = false;
    double now = 0.5;
    int frames = 0;
    // The frame limit ends the loop even if the bars never settle; the assertion below then
    // reports it.
    while (!bars.settled(0.001) && frames < 600) {
        now += 1.0 / 60;
        bars.step(in, 1.0 / 60, now);
        ++frames;
    }
    ASSERT_LT(frames, 60) << "at rest within a second";
    const auto rest = bars.levels();
    for (double level : rest) {
        // The equalizer is off, so the tilt is 1 and the plain resting range applies.
        EXPECT_GE(level, 0.1 - 0.001);
        EXPECT_LE(level, 0.16 + 0.001);
    }
    for (int i = 0; i < 60; ++i) {
        now += 1.0 / 60;
        bars.step(in, 1.0 / 60, now);
    }
    for (int i = 0; i < SpectrumBars::count; ++i) {
        EXPECT_NEAR(bars.levels()[static_cast<size_t>(i)], rest[static_cast<size_t>(i)], 0.001);
    }
}

TEST(SpectrumBars, MutedWhilePlayingTheyBreathe) {
    auto in = playing(0.9);
    in.muted = true;
    in.reduceMotion = false;
    SpectrumBars bars;
    bars.step(in, 1.0 / 60, 0);
    const double a = bars.target(3);
    bars.step(in, 1.0 / 60, 1.3);
    EXPECT_NE(bars.target(3), a) << "the breath moves on";
    // The spectrum of 0.9 would ask for 0.788, so this bound also shows that mute ignores it.
    EXPECT_LE(bars.target(3), 0.16 + 1e-12);
    EXPECT_FALSE(bars.settled(0.001)) << "only a pause lets the bars rest";
}

TEST(SpectrumBars, BarsFillTheWidthFrom282Points) {
    // 32 bars of 3 points and 31 gaps of 6 make 96 + 186 = 282. Narrower views keep the 3-point
    // minimum; at 506 the bars get (506 − 186) / 32 = 10.
    EXPECT_DOUBLE_EQ(SpectrumBars::barWidth(282), 3);
    EXPECT_DOUBLE_EQ(SpectrumBars::barWidth(200), 3);
    EXPECT_DOUBLE_EQ(SpectrumBars::barWidth(506), 10);
    EXPECT_DOUBLE_EQ(SpectrumBars::barX(31, 506) + SpectrumBars::barWidth(506), 506);
}
