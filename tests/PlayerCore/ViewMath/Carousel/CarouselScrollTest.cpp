// Tests of the carousel's scroll rule: wheel steps, trackpad swipes, momentum and the pointer's place.
#include "PlayerCore/ViewMath/Carousel/CarouselScroll.h"

#include <gtest/gtest.h>

using namespace quarl;
using Phase = CarouselScroll::Phase;

namespace {
// Feeds hand-built events to CarouselScroll and checks what each outcome asks for: swallowing the
// event, stepping a card, or beginning, moving or ending a drag. Both helpers can carry the phase
// none, so the leading flag alone tells a precise swipe from a wheel. Each feed() also takes a
// time in seconds, the width that turns points into cards, and whether the pointer is over the
// carousel. The object remembers its last step and any running swipe, so the order of calls within
// a test matters.
CarouselScroll::Event wheel(double dy, double dx = 0) { return {false, dx, dy, Phase::none}; }
CarouselScroll::Event swipe(double dx, double dy, Phase phase) { return {true, dx, dy, phase}; }
} // namespace

TEST(CarouselScroll, WheelStepsAtMostOncePer0_09Seconds) {
    CarouselScroll scroll;
    int steps = 0;
    // Ten notches 5 ms apart: a flick.
    for (int i = 0; i < 10; ++i) {
        // The ten times run from 100 to 100.045, all within 0.09 s of the first step, so the
        // remaining nine notches are swallowed without moving a card.
        const auto out = scroll.feed(wheel(-120), 100 + 0.005 * i, 250, true);
        EXPECT_TRUE(out.swallow);
        steps += out.step;
    }
    EXPECT_EQ(steps, 1);
    // Later notches step again, in the direction of the delta.
    EXPECT_EQ(scroll.feed(wheel(-120), 100.2, 250, true).step, 1);
    EXPECT_EQ(scroll.feed(wheel(120), 100.3, 250, true).step, -1);
    // Slower than the gate: each notch one card.
    CarouselScroll slow;
    int total = 0;
    for (int i = 0; i < 5; ++i) {
        // Notches 0.1 s apart clear the 0.09 s gate each time.
        total += slow.feed(wheel(-120), 200 + 0.1 * i, 250, true).step;
    }
    EXPECT_EQ(total, 5);
}

TEST(CarouselScroll, TinyWheelDeltaIsSwallowedWithoutAStep) {
    CarouselScroll scroll;
    const auto out = scroll.feed(wheel(0.05), 100, 250, true);
    EXPECT_TRUE(out.swallow);
    EXPECT_EQ(out.step, 0);
    // The larger axis decides: a horizontal wheel.
    EXPECT_EQ(scroll.feed(wheel(1, -30), 101, 250, true).step, 1);
}

TEST(CarouselScroll, OutsideTheCarouselEverythingPasses) {
    CarouselScroll scroll;
    // A default Outcome swallows nothing and asks for no step or drag.
    EXPECT_EQ(scroll.feed(wheel(-120), 100, 250, false), CarouselScroll::Outcome{});
    EXPECT_EQ(scroll.feed(swipe(10, 0, Phase::began), 100, 250, false), CarouselScroll::Outcome{});
}

TEST(CarouselScroll, SwipeBeginsOnlyWhenHorizontalEnough) {
    CarouselScroll a;
    const auto began = a.feed(swipe(10, 12.5, Phase::began), 1, 250, true); // 0.8 × 12.5 = 10 ≤ 10
    EXPECT_TRUE(began.beginDrag);
    // The next line dereferences the optional, so the test has to stop here if it is empty.
    ASSERT_TRUE(began.dragCards);
    EXPECT_DOUBLE_EQ(*began.dragCards, -10.0 / 250);
    EXPECT_TRUE(began.swallow);

    CarouselScroll b;
    // 0.8 × 13 = 10.4 exceeds 10, so this start counts as vertical and passes.
    const auto vertical = b.feed(swipe(10, 13, Phase::began), 1, 250, true);
    EXPECT_FALSE(vertical.swallow);
    EXPECT_FALSE(vertical.beginDrag);
    EXPECT_FALSE(b.feed(swipe(1, 20, Phase::changed), 1, 250, true).swallow);
    // A later change that is horizontal enough takes the swipe over.
    const auto taken = b.feed(swipe(-25, 2, Phase::changed), 1, 250, true);
    EXPECT_TRUE(taken.beginDrag);
    // Only this event's own movement counts: 25 / 250 = 0.1. Adding the two passed events would
    // give 14 / 250 = 0.056.
    EXPECT_DOUBLE_EQ(*taken.dragCards, 0.1);
    EXPECT_TRUE(b.active());
}

TEST(CarouselScroll, SwipeFollowsItsChangesAndItsEndPasses) {
    CarouselScroll s;
    s.feed(swipe(5, 0, Phase::began), 1, 200, true);
    // Once active, the pointer may leave the carousel.
    const auto change = s.feed(swipe(-40, 30, Phase::changed), 1, 200, false);
    EXPECT_FALSE(change.beginDrag);
    // 40 / 200 = 0.2 is this change alone, without the 5 points of the start.
    EXPECT_DOUBLE_EQ(*change.dragCards, 0.2);
    EXPECT_TRUE(change.swallow);
    const auto end = s.feed(swipe(0, 0, Phase::ended), 1, 200, true);
    EXPECT_TRUE(end.endDrag);
    EXPECT_FALSE(end.dragCards);
    EXPECT_FALSE(end.swallow);
    EXPECT_FALSE(s.active());
}

TEST(CarouselScroll, MomentumIsSwallowedWithoutEffect) {
    CarouselScroll s;
    const auto out = s.feed(swipe(-300, 0, Phase::momentum), 1, 200, true);
    EXPECT_EQ(out, (CarouselScroll::Outcome{true, false, std::nullopt, false, 0}));
}

TEST(CarouselScroll, PhaselessPreciseEventsAreASwipeEndedByItsPause) {
    CarouselScroll s;
    const auto first = s.feed(swipe(-20, 0, Phase::none), 1, 200, true);
    EXPECT_TRUE(first.beginDrag);
    EXPECT_DOUBLE_EQ(*first.dragCards, 0.1);
    const auto second = s.feed(swipe(-20, 0, Phase::none), 1.01, 200, true);
    EXPECT_FALSE(second.beginDrag);
    EXPECT_TRUE(second.swallow);
    // With no phase to announce the end, the swipe is closed by this call. A second call finds
    // nothing active and reports no end.
    EXPECT_TRUE(s.endSwipe().endDrag);
    EXPECT_FALSE(s.endSwipe().endDrag);
}
