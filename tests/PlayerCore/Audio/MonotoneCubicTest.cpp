// Tests of MonotoneCubic.
#include "PlayerCore/Audio/MonotoneCubic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace quarl;

TEST(MonotoneCubic, TangentsFollowFritschCarlson) {
    // Secants 1, 1, -1: inner tangents are the mean (1) at a monotone point and 0 at the turn.
    const std::vector<double> xs = {0, 1, 2, 3};
    const std::vector<double> ys = {0, 1, 2, 1};
    EXPECT_EQ(MonotoneCubic::tangents(xs, ys), (std::vector<double>{1, 1, 0, -1}));
    // A flat segment forces both of its tangents to 0.
    EXPECT_EQ(MonotoneCubic::tangents({0, 1, 2}, {1, 1, 3}), (std::vector<double>{0, 0, 2}));
    // A steep neighbour pair is scaled back onto the circle of radius 3: secants 1 and 10 give the
    // inner mean 5.5; on the first segment a = 1, b = 5.5, so both are scaled by 3/√31.25.
    const auto m = MonotoneCubic::tangents({0, 1, 2}, {0, 1, 11});
    EXPECT_NEAR(m[0], 3 / std::sqrt(31.25), 1e-12);
    EXPECT_NEAR(m[1], 5.5 * 3 / std::sqrt(31.25), 1e-12);
}

TEST(MonotoneCubic, InterpolationHitsPointsAndNeverOvershoots) {
    const std::vector<double> xs = {0, 1, 2, 3, 4};
    const std::vector<double> ys = {0, 0, 5, 5, 4};
    for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_DOUBLE_EQ(MonotoneCubic::interpolate(xs, ys, xs[i]), ys[i]);
    }
    double previous = 0;
    for (double x = 1; x <= 3; x += 0.01) {
        const double y = MonotoneCubic::interpolate(xs, ys, x);
        EXPECT_GE(y, previous - 1e-12);
        EXPECT_LE(y, 5 + 1e-12);
        previous = y;
    }
}

TEST(MonotoneCubic, DegenerateInputs) {
    EXPECT_EQ(MonotoneCubic::interpolate({}, {}, 3), 0);
    EXPECT_EQ(MonotoneCubic::interpolate({1}, {7}, 3), 7);
    // Equal xs: the segment has no width and gives its left value.
    EXPECT_EQ(MonotoneCubic::interpolate({1, 1}, {2, 9}, 1), 2);
    // Outside the points the end segment's cubic goes on (here a line, both tangents 1).
    EXPECT_DOUBLE_EQ(MonotoneCubic::interpolate({0, 1}, {0, 1}, 2), 2);
}
