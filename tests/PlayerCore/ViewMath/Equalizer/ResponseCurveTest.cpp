// Tests of the response curve's samples and outline.
#include "PlayerCore/ViewMath/Equalizer/ResponseCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace quarl;

namespace {

EQState with(EQBandCount count, std::vector<double> gains) {
    return EQState(true, count, std::move(gains), 0);
}

} // namespace

TEST(ResponseCurve, FlatIsZeroEverywhere) {
    for (EQBandCount count : EQBandCount::allCases()) {
        const auto v = ResponseCurve::sample(EQState(false, count, std::nullopt, 4));
        ASSERT_EQ(v.size(), 128u);
        for (double x : v) {
            EXPECT_EQ(x, 0);
        }
    }
}

TEST(ResponseCurve, OneBandsBumpIsHalfAtHalfTheSpacing) {
    struct Case {
        EQBandCount count;
        double w;
    } cases[] = {{EQBandCount::sixteen, std::log2(1000.0) / 30}, {EQBandCount::thirtyTwo, std::log2(1000.0) / 62}};
    for (const Case& c : cases) {
        std::vector<double> gains(static_cast<size_t>(c.count.rawValue()), 0.0);
        gains[0] = 12;
        EQState eq = with(c.count, gains);
        const auto v = ResponseCurve::sample(eq);
        EXPECT_NEAR(v[0], 12, 1e-9) << "20 Hz";
        // Evaluated at w octaves above the first band: 12 / 2 from it, plus the others' zeros.
        const double f0 = eq.frequencies().front();
        const double f = f0 * std::pow(2.0, c.w);
        const double fraction = std::log(f / f0) / std::log(eq.frequencies().back() / f0) * 127;
        EXPECT_GT(v[static_cast<size_t>(std::floor(fraction))], 6);
        EXPECT_LT(v[static_cast<size_t>(std::ceil(fraction))], 6);
    }
}

TEST(ResponseCurve, ManyBoostedBandsHoldAtTheTopEdge) {
    const auto v = ResponseCurve::sample(with(EQBandCount::thirtyTwo, std::vector<double>(32, 12)));
    // Near each band's centre the bumps add up past 18 dB.
    EXPECT_EQ(*std::max_element(v.begin(), v.end()), 18);
}

TEST(ResponseCurve, PreampAndSwitchTakeNoPartAndMissingGainsAreLeftOut) {
    EQState on = with(EQBandCount::sixteen, std::vector<double>(16, 3));
    EQState off = on;
    off.enabled = false;
    off.preamp = -6;
    EXPECT_EQ(ResponseCurve::sample(on), ResponseCurve::sample(off));
    // Four gains for sixteen bands: only those four bands count.
    EQState few = with(EQBandCount::sixteen, {6, 0, 0, 0});
    EQState full = with(EQBandCount::sixteen, {6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(ResponseCurve::sample(few), ResponseCurve::sample(full));
}

// Switching the band count resamples the gains through their curve: the shape stays.
TEST(ResponseCurve, SixteenToThirtyTwoKeepsTheShape) {
    EQState eq = with(EQBandCount::sixteen, {6, 5, 3, 0, -2, -4, -3, 0, 2, 4, 5, 3, 1, 0, -1, -2});
    const auto before = ResponseCurve::sample(eq);
    eq.switchBandCount(EQBandCount::thirtyTwo);
    const auto after = ResponseCurve::sample(eq);
    ASSERT_EQ(after.size(), 128u);
    double worst = 0;
    for (size_t k = 8; k < 120; ++k) {
        worst = std::max(worst, std::abs(after[k] - before[k] / 1.0));
    }
    // The 32-band bumps are narrower: summed, a 32-band curve through the same points reads about
    // the same; within 2 dB everywhere inside the ends.
    EXPECT_LT(worst, 2.0);
}

TEST(ResponseCurve, OutlineRunsFromTopToBottomThroughMidpoints) {
    const auto points = ResponseCurve::outline({18, 0, -18}, 10, 20, 100, 36, 4);
    ASSERT_FALSE(points.empty());
    EXPECT_DOUBLE_EQ(points.front().x, 10);
    EXPECT_DOUBLE_EQ(points.front().y, 20) << "+18 dB at the top";
    EXPECT_DOUBLE_EQ(points.back().x, 110);
    EXPECT_DOUBLE_EQ(points.back().y, 56) << "−18 dB at the bottom";
    // The first piece ends halfway between the first two points.
    EXPECT_DOUBLE_EQ(points[4].x, 35);
    EXPECT_DOUBLE_EQ(points[4].y, 29);
    EXPECT_TRUE(ResponseCurve::outline({3}, 0, 0, 10, 10, 4).empty());
    // A flat curve is the middle line.
    for (const auto& p : ResponseCurve::outline(std::vector<double>(128, 0), 0, 0, 100, 50, 2)) {
        EXPECT_DOUBLE_EQ(p.y, 25);
    }
}

TEST(ResponseCurve, BlendCountsMissingElementsAsZero) {
    EXPECT_EQ(ResponseCurve::blend({2, 4}, {4, 8, 10}, 0.5), (std::vector<double>{3, 6, 5}));
    EXPECT_EQ(ResponseCurve::blend({2, 4, 6}, {}, 1), (std::vector<double>{0, 0, 0}));
}
