// Tests of LyricsScroll: the spring toward the current line and its coming to rest.
#include "PlayerCore/ViewMath/Carousel/LyricsScroll.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;

TEST(LyricsScroll, UsesTheSpringOfAChangeOfLine) {
    EXPECT_EQ(LyricsScroll::spring, SpringParameters(0.55, 0.86));
}

TEST(LyricsScroll, SpringsToTheTargetThenRestsExactlyOnIt) {
    LyricsScroll scroll;
    scroll.jump(100);
    EXPECT_FALSE(scroll.moving());
    scroll.moveTo(300);
    ASSERT_TRUE(scroll.moving());
    // Frame by frame at 60 Hz: the offset follows the exact spring, overshoots a little (damping
    // 0.86 < 1), and rests on the target well within two seconds.
    SpringState expected{100, 0};
    double highest = 0;
    int frames = 0;
    while (scroll.step(1.0 / 60)) {
        expected = Spring::step(expected, 300, LyricsScroll::spring, 1.0 / 60);
        EXPECT_NEAR(scroll.offset(), expected.value, 1e-9);
        highest = std::max(highest, scroll.offset());
        ASSERT_LT(++frames, 120);
    }
    EXPECT_GT(highest, 300) << "an underdamped spring overshoots";
    EXPECT_LT(highest, 302);
    EXPECT_GT(frames, 20) << "0.55 s response: not a jump";
    EXPECT_EQ(scroll.offset(), 300);
    // At rest further steps change nothing and report no motion.
    EXPECT_FALSE(scroll.step(1.0 / 60));
    EXPECT_EQ(scroll.offset(), 300);
}

TEST(LyricsScroll, AfterAboutHalfASecondMostOfTheWayIsDone) {
    LyricsScroll scroll;
    scroll.jump(0);
    scroll.moveTo(100);
    for (int i = 0; i < 33; ++i) {
        scroll.step(1.0 / 60);
    }
    EXPECT_GT(scroll.offset(), 90);
    EXPECT_LT(scroll.offset(), 102);
}

TEST(LyricsScroll, ANewTargetMidwayKeepsTheVelocity) {
    LyricsScroll scroll;
    scroll.jump(0);
    scroll.moveTo(100);
    for (int i = 0; i < 6; ++i) {
        scroll.step(1.0 / 60);
    }
    const double before = scroll.offset();
    scroll.moveTo(200);
    scroll.step(1.0 / 60);
    // Still moving forward, not restarted from rest.
    LyricsScroll fromRest;
    fromRest.jump(before);
    fromRest.moveTo(200);
    fromRest.step(1.0 / 60);
    EXPECT_GT(scroll.offset() - before, fromRest.offset() - before);
}

TEST(LyricsScroll, NoMotionWhenAlreadyThereOrForABadStep) {
    LyricsScroll scroll;
    scroll.jump(50);
    scroll.moveTo(50.2);
    EXPECT_FALSE(scroll.moving()) << "within half a point: lands at once";
    EXPECT_EQ(scroll.offset(), 50.2);
    scroll.moveTo(80);
    for (double dt : {0.0, -1.0, std::nan("")}) {
        EXPECT_TRUE(scroll.step(dt));
        EXPECT_EQ(scroll.offset(), 50.2);
    }
    // A long step (the window was hidden) lands on the target.
    EXPECT_FALSE(scroll.step(30));
    EXPECT_EQ(scroll.offset(), 80);
    // A jump ends any motion.
    scroll.moveTo(0);
    scroll.jump(10);
    EXPECT_FALSE(scroll.moving());
    EXPECT_EQ(scroll.offset(), 10);
}
