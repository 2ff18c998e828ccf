// Tests of CarouselPhysics.
#include "PlayerCore/ViewMath/Carousel/CarouselPhysics.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;

namespace {

// Drags at a constant speed in steps of `step` seconds from time 0; returns the time of the last sample.
double dragSteadily(CarouselPhysics& carousel, double cardsPerSecond, int steps, double step) {
    double time = 0;
    carousel.beginDrag(time);
    for (int i = 0; i < steps; ++i) {
        time += step;
        carousel.drag(cardsPerSecond * step, time);
    }
    return time;
}

int settle(CarouselPhysics& carousel) {
    int frames = 0;
    while (carousel.tick(1.0 / 120) && frames < 10000) {
        ++frames;
    }
    return frames;
}

} // namespace

TEST(CarouselPhysics, InitialStateClampsTheIndex) {
    const CarouselPhysics carousel(5, 9);
    EXPECT_EQ(carousel.count(), 5);
    EXPECT_EQ(carousel.position(), 4);
    EXPECT_EQ(carousel.target(), 4);
    EXPECT_EQ(carousel.velocity(), 0);
    EXPECT_FALSE(carousel.isDragging());
    EXPECT_FALSE(carousel.isAnimating());
    EXPECT_EQ(carousel.params(), SpringParameters::carouselSnap);
    EXPECT_EQ(carousel.projectionTime(), 0.16);
    EXPECT_EQ(carousel.maxFlingCards(), 8);

    const CarouselPhysics negative(5, -3);
    EXPECT_EQ(negative.position(), 0);
    EXPECT_EQ(negative.target(), 0);

    const CarouselPhysics empty(-2, 3);
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.maxIndex(), 0);
    EXPECT_EQ(empty.target(), 0);
    EXPECT_EQ(empty.centeredIndex(), 0);
}

TEST(CarouselPhysics, EmptyCarouselBendsOnBothSides) {
    CarouselPhysics carousel(0, 0);
    carousel.beginDrag(0);
    carousel.drag(1, 0.01);
    EXPECT_NEAR(carousel.position(), 1 - 1 / 1.55, 1e-12);
    carousel.drag(-2, 0.02);
    EXPECT_NEAR(carousel.position(), -(1 - 1 / 1.55), 1e-12);
}

TEST(CarouselPhysics, CenteredIndexRoundsHalvesAwayAndClamps) {
    CarouselPhysics carousel(10, 0);
    carousel.beginDrag(0);
    struct Case {
        double delta;
        int centred;
    };
    for (const Case c : {Case{2.5, 3}, Case{-0.1, 2}, Case{20, 9}}) {
        carousel.drag(c.delta, 0);
        EXPECT_EQ(carousel.centeredIndex(), c.centred) << carousel.position();
    }
    CarouselPhysics left(10, 0);
    left.beginDrag(0);
    left.drag(-3, 0);
    EXPECT_LT(left.position(), -0.5);
    EXPECT_EQ(left.centeredIndex(), 0);
}

TEST(CarouselPhysics, SetCountKeepsTheTargetWithinRange) {
    CarouselPhysics carousel(20, 12);
    carousel.setCount(0, 5);
    EXPECT_EQ(carousel.target(), 0);
    EXPECT_EQ(carousel.position(), 0);

    CarouselPhysics keepsOld(20, 12);
    keepsOld.setCount(10, std::nullopt);
    EXPECT_EQ(keepsOld.count(), 10);
    EXPECT_EQ(keepsOld.target(), 9);
    EXPECT_EQ(keepsOld.position(), 9);
    keepsOld.setCount(30, std::nullopt);
    EXPECT_EQ(keepsOld.target(), 9);

    // While animating only the target changes; the spring follows it.
    CarouselPhysics animating(20, 2);
    animating.jump(10, false);
    animating.setCount(20, 6);
    EXPECT_EQ(animating.target(), 6);
    EXPECT_EQ(animating.position(), 2);
    settle(animating);
    EXPECT_EQ(animating.position(), 6);
}

TEST(CarouselPhysics, DragWithoutBeginChangesNothing) {
    CarouselPhysics carousel(10, 3);
    carousel.drag(2, 1);
    carousel.endDrag(1.1);
    EXPECT_EQ(carousel.position(), 3);
    EXPECT_EQ(carousel.velocity(), 0);
    EXPECT_FALSE(carousel.isAnimating());
}

TEST(CarouselPhysics, OverscrollIsRecoveredByTheNextDrag) {
    CarouselPhysics carousel(10, 9);
    carousel.beginDrag(0);
    carousel.drag(2, 0.01);
    EXPECT_NEAR(carousel.position(), 9 + (1 - 1 / 2.1), 1e-12);
    EXPECT_NEAR(carousel.position(), 9.524, 1e-3);
    // A fresh drag continues from what is on screen: the raw position is 11 again, so moving back
    // by 2 cards lands exactly on the last card.
    carousel.beginDrag(0.02);
    carousel.drag(-2, 0.03);
    EXPECT_NEAR(carousel.position(), 9, 1e-9);

    CarouselPhysics left(10, 0);
    left.beginDrag(0);
    left.drag(-1.5, 0.01);
    left.beginDrag(0.02);
    left.drag(1.5, 0.03);
    EXPECT_NEAR(left.position(), 0, 1e-9);
}

TEST(CarouselPhysics, FlingCases) {
    struct Case {
        const char* what;
        int count;
        int start;
        double speed; // cards per second of the drag
        int steps;
        double step;       // seconds per drag sample
        double releaseGap; // seconds between the last sample and the release
        int target;
    };
    const Case cases[] = {
        // From 0.0 to 3.2 at 20 cards/s: 3.2 + ≈19.2·0.16 ≈ 6.27 → 6.
        {"fling", 40, 0, 20, 16, 0.01, 0.01, 6},
        // From 0.0 to 3.2 at 200 cards/s (≈55 after smoothing): 3.2 + 8.7 ≈ 12 would be reached,
        // but one fling is held to base 3 + 8.
        {"held fling", 40, 0, 200, 8, 0.002, 0.01, 11},
        // Flung past the end of a short queue: the end card.
        {"short queue", 5, 0, 20, 16, 0.01, 0.01, 4},
        // A finger that rested 0.1 s before lifting drops the velocity: the nearest card.
        {"rested", 40, 0, 20, 16, 0.01, 0.1, 3},
        // Backwards.
        {"backwards", 40, 20, -20, 16, 0.01, 0.01, 14},
    };
    for (const Case& c : cases) {
        CarouselPhysics carousel(c.count, c.start);
        const double last = dragSteadily(carousel, c.speed, c.steps, c.step);
        carousel.endDrag(last + c.releaseGap);
        EXPECT_FALSE(carousel.isDragging()) << c.what;
        EXPECT_TRUE(carousel.isAnimating()) << c.what;
        EXPECT_EQ(carousel.target(), c.target) << c.what << " at " << carousel.position();
        EXPECT_EQ(carousel.params(), SpringParameters::carouselSnap) << c.what;
        settle(carousel);
        EXPECT_EQ(carousel.position(), c.target) << c.what;
        EXPECT_EQ(carousel.velocity(), 0) << c.what;
        EXPECT_FALSE(carousel.isAnimating()) << c.what;
    }
}

TEST(CarouselPhysics, ReleaseWhileOverscrolledDampsTheVelocityAndDoesNotProject) {
    CarouselPhysics carousel(10, 0);
    carousel.beginDrag(0);
    carousel.drag(-0.34, 0.01); // shows about −0.3 while moving left
    ASSERT_LT(carousel.position(), 0);
    const double v = carousel.velocity();
    ASSERT_LT(v, 0);
    carousel.endDrag(0.02);
    EXPECT_DOUBLE_EQ(carousel.velocity(), v * 0.35);
    EXPECT_EQ(carousel.target(), 0);
}

TEST(CarouselPhysics, VelocityIsALowPassOfTheSamples) {
    CarouselPhysics carousel(40, 10);
    carousel.beginDrag(0);
    carousel.drag(0.1, 0.01); // 10 cards per second over 10 ms
    EXPECT_NEAR(carousel.velocity(), 10 * (1 - std::exp(-0.2)), 1e-12);
    // Samples closer than 1/480 s count as 1/480 s apart.
    carousel.drag(0.1, 0.01);
    const double before = 10 * (1 - std::exp(-0.2));
    const double sampled = 0.1 * 480;
    EXPECT_NEAR(carousel.velocity(), before + (sampled - before) * (1 - std::exp(-(1.0 / 480) / 0.05)), 1e-9);
}

TEST(CarouselPhysics, JumpKeepsTheVelocityAndPicksTheSpring) {
    CarouselPhysics carousel(10, 2);
    carousel.bumpEdge(1);
    carousel.jump(42, true);
    EXPECT_EQ(carousel.target(), 9);
    EXPECT_EQ(carousel.velocity(), 2.6);
    EXPECT_EQ(carousel.params(), SpringParameters::carouselJump);
    EXPECT_TRUE(carousel.isAnimating());
    carousel.jump(-1, false);
    EXPECT_EQ(carousel.target(), 0);
    EXPECT_EQ(carousel.params(), SpringParameters::carouselSnap);

    CarouselPhysics dragging(10, 2);
    dragging.beginDrag(0);
    dragging.jump(5, false);
    EXPECT_FALSE(dragging.isDragging());
    EXPECT_TRUE(dragging.isAnimating());
}

TEST(CarouselPhysics, EdgeBumpSwingsOutAndComesBackExactly) {
    CarouselPhysics carousel(10, 9);
    carousel.bumpEdge(7); // only the sign counts
    EXPECT_EQ(carousel.velocity(), 2.6);
    EXPECT_EQ(carousel.target(), 9);
    double furthest = 9;
    int frames = 0;
    while (carousel.tick(1.0 / 120) && frames < 10000) {
        furthest = std::max(furthest, carousel.position());
        ++frames;
    }
    EXPECT_GT(furthest, 9.05);
    EXPECT_LT(frames, 240);
    EXPECT_EQ(carousel.position(), 9);
    EXPECT_EQ(carousel.velocity(), 0);
    EXPECT_FALSE(carousel.isAnimating());

    CarouselPhysics still(10, 0);
    still.bumpEdge(0);
    EXPECT_EQ(still.velocity(), 0);
    EXPECT_TRUE(still.isAnimating());
    EXPECT_FALSE(still.tick(0)); // nothing moves: settles at once
}

TEST(CarouselPhysics, TickIntegratesAtMostAQuarterSecond) {
    CarouselPhysics longTick(10, 0);
    longTick.jump(9, false);
    longTick.tick(1.0);
    CarouselPhysics quarter(10, 0);
    quarter.jump(9, false);
    quarter.tick(0.25);
    EXPECT_EQ(longTick.position(), quarter.position());
    EXPECT_GT(longTick.position(), 0);

    // A zero step integrates nothing and only runs the settle test.
    CarouselPhysics zero(10, 0);
    zero.jump(9, false);
    EXPECT_TRUE(zero.tick(0));
    EXPECT_EQ(zero.position(), 0);
    EXPECT_TRUE(zero.tick(std::nan("")));
    EXPECT_EQ(zero.position(), 0);

    // At rest nothing moves; while dragging the tick reports motion but changes nothing.
    CarouselPhysics rest(10, 3);
    EXPECT_FALSE(rest.tick(0.1));
    rest.beginDrag(0);
    EXPECT_TRUE(rest.tick(0.1));
    EXPECT_EQ(rest.position(), 3);
}

TEST(CarouselPhysics, FlingLimitAndProjectionAreSettable) {
    CarouselPhysics limited(40, 0);
    limited.setMaxFlingCards(2);
    limited.endDrag(dragSteadily(limited, 20, 16, 0.01) + 0.01);
    EXPECT_EQ(limited.target(), 5); // base 3 + 2 instead of the projected 6

    CarouselPhysics noProjection(40, 0);
    noProjection.setProjectionTime(0);
    noProjection.endDrag(dragSteadily(noProjection, 20, 16, 0.01) + 0.01);
    EXPECT_EQ(noProjection.target(), 3);
}
