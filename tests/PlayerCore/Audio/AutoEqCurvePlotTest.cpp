// Tests of the AutoEq card's curve drawing and strength text.
#include "PlayerCore/Audio/AutoEqCurvePlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quarl;
using AutoEq::Curve;
using P = EQPreset::Point;

TEST(AutoEqCurvePlot, FrequenciesSpanTwentyHertzToTwentyKilohertzEvenlyInLog) {
    EXPECT_NEAR(AutoEq::plotFrequency(0), 20, 1e-9);
    EXPECT_NEAR(AutoEq::plotFrequency(40), 20 * std::sqrt(1000.0), 1e-9);
    EXPECT_NEAR(AutoEq::plotFrequency(80), 20000, 1e-6);
    EXPECT_NEAR(AutoEq::plotFrequency(20) / AutoEq::plotFrequency(19),
                AutoEq::plotFrequency(61) / AutoEq::plotFrequency(60), 1e-12);
}

TEST(AutoEqCurvePlot, LevelsFollowTheStrengthAndStopAtTwelveDecibels) {
    // Flat at +6 dB up to 1 kHz, then a slope down to −30 dB at 20 kHz (log-linear between).
    const Curve curve({{20, 6}, {1000, 6}, {20000, -30}});
    const double at10k = curve.gain(AutoEq::plotFrequency(67));
    ASSERT_LT(at10k, -12);
    struct Case {
        double strength;
        int point;
        double level;
    };
    const Case cases[] = {
        {1.0, 0, 0.5},        // +6 dB: half way up
        {0.5, 0, 0.25},       // scaled by the strength
        {0.0, 0, 0.0},        // no correction: on the zero line
        {0.0, 80, 0.0},
        {1.0, 80, -1.0},      // −30 dB stops at the bottom edge
        {0.4, 80, -1.0},      // −12 dB exactly
        {0.3, 80, -0.75},     // −9 dB
        {1.0, 67, -1.0},
        {0.5, 67, at10k / 24},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0.0},
    };
    for (const Case& c : cases) {
        const auto levels = AutoEq::plotLevels(curve, c.strength);
        ASSERT_EQ(levels.size(), 81u);
        EXPECT_NEAR(levels[c.point], c.level, 1e-9) << c.strength << " at point " << c.point;
    }
    // +12 dB and more touch the top edge.
    const auto loud = AutoEq::plotLevels(Curve({{20, 12}, {20000, 25}}), 1.0);
    EXPECT_DOUBLE_EQ(loud.front(), 1.0);
    EXPECT_DOUBLE_EQ(loud.back(), 1.0);
    // A curve without points lies on the zero line.
    for (double level : AutoEq::plotLevels(Curve(), 1.0)) {
        EXPECT_EQ(level, 0.0);
    }
}

TEST(AutoEqCurvePlot, EveryStrengthStepShowsExactlyItsPercent) {
    for (int step = 0; step <= 20; ++step) {
        const double strength = std::round(step / 20.0 * 20) / 20;
        EXPECT_EQ(AutoEq::strengthPercentText(strength), std::to_string(step * 5)) << strength;
    }
    // The steps as the controller quantises them.
    for (int step = 0; step <= 20; ++step) {
        const double strength = std::round((step * 0.05) * 20) / 20;
        EXPECT_EQ(AutoEq::strengthPercentText(strength), std::to_string(step * 5)) << strength;
    }
    EXPECT_EQ(AutoEq::strengthPercentText(0.35), "35");
    EXPECT_EQ(AutoEq::strengthPercentText(0.999), "99");
    EXPECT_EQ(AutoEq::strengthPercentText(0.0), "0");
}
