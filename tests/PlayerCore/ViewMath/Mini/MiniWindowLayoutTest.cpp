// Tests of MiniWindowLayout: sizes, the bottom-right place and the resize animation's frames.
#include "PlayerCore/ViewMath/Mini/MiniWindowLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;

TEST(MiniWindowLayout, SizesForMusicAndVideoAspects) {
    struct Case {
        bool video;
        double aspect, width, height;
    };
    // Music ignores the aspect and gets one fixed size. Video keeps the width 520 and takes its
    // height from 520 / aspect, held to 200 … 1040: 16:9 gives 292.5, aspect 4 would give 130 and
    // is raised to 200, 0.4 would give 1300 and is cut to 1040. A NaN aspect ends at the tallest
    // size.
    const Case cases[] = {
        {false, 16.0 / 9, 452, 156}, {true, 16.0 / 9, 520, 292.5}, {true, 4, 520, 200},
        {true, 0.4, 520, 1040},      {true, 0.5, 520, 1040},        {true, std::nan(""), 520, 1040},
        {true, 2, 520, 260},
    };
    for (const Case& c : cases) {
        const WindowFrame f = MiniWindowLayout::size(c.video, c.aspect);
        EXPECT_DOUBLE_EQ(f.width, c.width) << c.aspect;
        EXPECT_DOUBLE_EQ(f.height, c.height) << c.aspect;
    }
}

TEST(MiniWindowLayout, PlacedTwentyFourPointsFromTheBottomRightOfTheVisibleArea) {
    // 0 + 1440 − 452 − 24 = 964 and 0 + 875 − 156 − 24 = 695.
    EXPECT_EQ(MiniWindowLayout::placed({0, 0, 1440, 875}, 452, 156), (WindowFrame{964, 695, 452, 156}));
    // A visible area that does not start at the origin (a panel at the top, a second screen).
    EXPECT_EQ(MiniWindowLayout::placed({1920, 30, 1280, 994}, 520, 260), (WindowFrame{2656, 740, 520, 260}));
    // An empty area is not clamped: the same sum runs from zero, 0 − 452 − 24 = −476, so the
    // origin may be negative.
    EXPECT_EQ(MiniWindowLayout::placed({}, 452, 156), (WindowFrame{-476, -180, 452, 156}));
}

TEST(MiniWindowLayout, AnimationEasesOutOnWholePointsAndEndsExactly) {
    const WindowFrame from{100, 100, 1540, 660};
    const WindowFrame to{964.5, 695.25, 452, 156};
    // The ends return the given frames themselves, unrounded, so the fractional 964.5 and 695.25
    // survive. Progress past 1 does not overshoot.
    EXPECT_EQ(MiniWindowLayout::animated(from, to, 0), from);
    EXPECT_EQ(MiniWindowLayout::animated(from, to, 1), to);
    EXPECT_EQ(MiniWindowLayout::animated(from, to, 1.3), to);
    // Half way: e = 1 - 0.5³ = 0.875.
    const WindowFrame half = MiniWindowLayout::animated(from, to, 0.5);
    const double x = 100 + 0.875 * 864.5, y = 100 + 0.875 * 595.25;
    const double w = 1540 + 0.875 * (452 - 1540.0), h = 660 + 0.875 * (156 - 660.0);
    EXPECT_DOUBLE_EQ(half.x, std::floor(x));
    EXPECT_DOUBLE_EQ(half.y, std::floor(y));
    // Width comes from the rounded edges, not from rounding w: the right edge 856.4375 + 588 =
    // 1444.4375 goes up to 1445 and the left down to 856, giving 589. The whole-point frame thus
    // covers the eased one.
    EXPECT_DOUBLE_EQ(half.width, std::ceil(x + w) - std::floor(x));
    EXPECT_DOUBLE_EQ(half.height, std::ceil(y + h) - std::floor(y));
    // The eased frames only move forwards.
    double last = from.x;
    for (double p = 0; p < 1; p += 0.05) {
        const WindowFrame f = MiniWindowLayout::animated(from, to, p);
        EXPECT_GE(f.x, last);
        last = f.x;
    }
}
