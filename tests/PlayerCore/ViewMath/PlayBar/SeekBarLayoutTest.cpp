// Tests of where the seek bar draws its parts.
#include "PlayerCore/ViewMath/PlayBar/SeekBarLayout.h"

#include <gtest/gtest.h>

using namespace quarl;
using SeekBarLayout::Inputs;

namespace {

// A bar of `width` points over an item of `duration` seconds, at rest.
Inputs bar(double width, std::optional<double> duration) {
    // Fields not set here keep the defaults of Inputs, and the tests add just what they examine.
    Inputs in;
    in.width = width;
    in.duration = duration;
    return in;
}

} // namespace

TEST(SeekBarLayout, TheProgressHoldsAtTheLoopEndsAndIsNeverNarrowerThanACircle) {
    struct Case {
        double position;
        double progress;
    };
    // A = 10 s, B = 20 s of a 100-s item on a 500-pt bar.
    const Case cases[] = {{9.5, 50}, {20.3, 100}, {9.1, 45.5}, {15, 75}, {0, 3}, {100, 100}};
    // With a loop set, a position shortly before A is drawn at A: 9.5 s gives 50 pt, while 9.1 s
    // is too early and stays at 45.5. Past B the bar holds at B, so both 20.3 s and 100 s give 20
    // % of 500 = 100 pt. Position 0 has no length and is widened to 3, the height of the track at
    // rest.
    for (const Case& c : cases) {
        Inputs in = bar(500, 100);
        in.position = c.position;
        in.a = 10;
        in.b = 20;
        const auto g = SeekBarLayout::layout(in);
        EXPECT_DOUBLE_EQ(g.progressWidth, c.progress) << c.position;
        // The thumb starts 6 pt left of the true progress, not of the widened one: at position 0
        // the bar is 3 wide but the thumb sits at 0 − 6 = −6.
        EXPECT_DOUBLE_EQ(g.thumbX, std::max(0.0, c.progress == 3 ? 0 : c.progress) - 6) << c.position;
    }
}

TEST(SeekBarLayout, WithoutALoopTheProgressStopsAtTheEnd) {
    Inputs in = bar(500, 100);
    in.position = 150;
    EXPECT_DOUBLE_EQ(SeekBarLayout::layout(in).progressWidth, 500);
    in.position = -4;
    EXPECT_DOUBLE_EQ(SeekBarLayout::layout(in).progressWidth, 3);
}

TEST(SeekBarLayout, WithoutADurationOnlyTheLeadingCircleIsDrawn) {
    // A missing, zero or negative duration is treated alike. Seconds cannot be turned into points
    // then, so the range, the start marker and the section marks are dropped although their inputs
    // are set.
    for (std::optional<double> d : {std::optional<double>(), std::optional<double>(0), std::optional<double>(-3)}) {
        Inputs in = bar(300, d);
        in.position = 40;
        in.a = 1;
        in.b = 5;
        in.loopCardOpen = true;
        in.sections = {{0, 10, "副歌 1"}};
        const auto g = SeekBarLayout::layout(in);
        EXPECT_EQ(g.progressWidth, 6); // expanded: the card is open with a range
        // The position of 40 s counts as progress 0, hence 0 − 6.
        EXPECT_EQ(g.thumbX, -6);
        EXPECT_TRUE(g.marks.empty());
        EXPECT_FALSE(g.showsRange);
        EXPECT_FALSE(g.showsRangeView);
        EXPECT_FALSE(g.showsStartMarker);
    }
}

TEST(SeekBarLayout, TheBarThickensWhileHoveredScrubbingOrEditingARange) {
    struct Case {
        bool hover, scrubbing, cardOpen, range;
        double height;
    };
    // Hovering or scrubbing is enough alone. The open card and the range thicken the bar only
    // together, as the last three rows show.
    const Case cases[] = {
        {false, false, false, false, 3}, {true, false, false, false, 6}, {false, true, false, false, 6},
        {false, false, true, true, 6},   {false, false, true, false, 3}, {false, false, false, true, 3},
    };
    for (const Case& c : cases) {
        Inputs in = bar(300, 300);
        in.loopCardOpen = c.cardOpen;
        in.hover = c.hover;
        in.scrubbing = c.scrubbing;
        if (c.range) {
            in.a = 10;
            in.b = 20;
        }
        EXPECT_EQ(SeekBarLayout::layout(in).trackHeight, c.height);
    }
}

TEST(SeekBarLayout, SectionMarksSitUnderTheTrackAndChorusesAreMarked) {
    Inputs in = bar(300, 300);
    in.sections = {{100, 100.5, "副歌 1"}, {10, 40, "重复段 A"}};
    const auto g = SeekBarLayout::layout(in);
    ASSERT_EQ(g.marks.size(), 2u);
    // A mark is inset by 1 pt at each side: at 1 pt per second, 10 … 40 s becomes x 11 and width
    // 30 − 2 = 28. The short one would come out negative, so the minimum width applies after the
    // inset. Marks keep the order of the sections, which are not sorted by time here.
    EXPECT_EQ(g.marks[0], (SeekBarLayout::Mark{101, 3, true})); // 0.5 s is still 3 pt wide
    EXPECT_EQ(g.marks[1], (SeekBarLayout::Mark{11, 28, false}));
}

TEST(SeekBarLayout, TheRangeIsACapsuleWhileTheCardIsClosedAndTheHandledViewWhileOpen) {
    Inputs closed = bar(500, 100);
    closed.a = 10;
    closed.b = 10.2;
    auto g = SeekBarLayout::layout(closed);
    // One range is drawn in one of two ways, so exactly one of these two flags is set.
    EXPECT_TRUE(g.showsRange);
    EXPECT_FALSE(g.showsRangeView);
    EXPECT_DOUBLE_EQ(g.rangeX, 50);
    EXPECT_DOUBLE_EQ(g.rangeWidth, 3); // 1 pt of range, drawn 3 pt wide

    Inputs open = closed;
    open.loopCardOpen = true;
    g = SeekBarLayout::layout(open);
    EXPECT_FALSE(g.showsRange);
    EXPECT_TRUE(g.showsRangeView);
    // The handled view has its own minimum width, 4 rather than the capsule's 3, for the same 1 pt
    // of range.
    EXPECT_DOUBLE_EQ(g.rangeViewWidth, 4);
    EXPECT_DOUBLE_EQ(g.rangeViewHeight, 14); // 6 + 8

    // A range being drawn right to left shows ordered, even with the card closed.
    Inputs drawing = bar(500, 100);
    // temp holds the ends in drawing order, 40 then 30. The layout swaps them before measuring;
    // otherwise the width would be −50 instead of 50, and x would be 200 instead of 150.
    drawing.temp = SeekBarLayout::Range{40, 30};
    g = SeekBarLayout::layout(drawing);
    ASSERT_TRUE(g.shownRange);
    EXPECT_EQ(*g.shownRange, (SeekBarLayout::Range{30, 40}));
    EXPECT_TRUE(g.showsRangeView);
    EXPECT_DOUBLE_EQ(g.rangeViewX, 150);
    EXPECT_DOUBLE_EQ(g.rangeViewWidth, 50);
}

TEST(SeekBarLayout, OnlyAWithTheCardOpenShowsTheStartMarker) {
    Inputs in = bar(500, 100);
    in.a = 10;
    in.loopCardOpen = true;
    auto g = SeekBarLayout::layout(in);
    EXPECT_TRUE(g.showsStartMarker);
    // A at 10 s lies at 50 pt, and the marker starts 1 pt to its left.
    EXPECT_DOUBLE_EQ(g.startMarkerX, 49);
    in.loopCardOpen = false;
    EXPECT_FALSE(SeekBarLayout::layout(in).showsStartMarker);
}

TEST(SeekBarLayout, SnappingMovesLengthsOntoTheDevicePixelGrid) {
    EXPECT_EQ(SeekBarLayout::snap(10.4, 1), 10);
    EXPECT_EQ(SeekBarLayout::snap(10.6, 1), 11);
    // The length is rounded in device pixels and turned back into points: 10.3 · 2 = 20.6, rounded
    // to 21, and 21 / 2 = 10.5.
    EXPECT_EQ(SeekBarLayout::snap(10.3, 2), 10.5);
    // A scale of 0 works like 1, which avoids dividing by zero.
    EXPECT_EQ(SeekBarLayout::snap(10.3, 0), 10);
}
