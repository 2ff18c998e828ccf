// Tests of SpringParameters, Spring and RubberBand.
#include "PlayerCore/ViewMath/Shared/Spring.h"
#include "PlayerCore/ViewMath/Shared/RubberBand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace quarl;

namespace {
// Shared by the spring and rubber-band tests. Comparisons with NaN are false, so a plain range
// check can let it through.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
}

TEST(SpringParameters, InitialiserClampsResponseAndDamping) {
    const SpringParameters clamped(0, -1);
    EXPECT_EQ(clamped.response, 0.01);
    EXPECT_EQ(clamped.dampingFraction, 0);
    // NaN ends at the same lower bounds as values that are too small. The response therefore stays
    // positive and 2π / response stays finite.
    const SpringParameters fromNaN(notANumber, notANumber);
    EXPECT_EQ(fromNaN.response, 0.01);
    EXPECT_EQ(fromNaN.dampingFraction, 0);
    EXPECT_EQ(SpringParameters(0.3, 1.4), SpringParameters(0.3, 1.4));

    EXPECT_EQ(SpringParameters::carouselSnap, SpringParameters(0.46, 0.82));
    EXPECT_EQ(SpringParameters::carouselJump, SpringParameters(0.56, 0.86));
    EXPECT_EQ(SpringParameters::lift, SpringParameters(0.38, 0.68));
}

TEST(Spring, NonPositiveTimeStepReturnsTheStateUnchanged) {
    const SpringState state{3.25, -7.5};
    // NaN is grouped with zero and negative steps: a step that is not greater than zero leaves the
    // state as it was.
    for (double dt : {0.0, -0.1, notANumber}) {
        EXPECT_EQ(Spring::step(state, 10, SpringParameters::carouselSnap, dt), state) << dt;
    }
}

TEST(Spring, AtRestOnTargetStaysInEveryBranch) {
    // One damping value for each branch: under-damped, critical and over-damped. The equalities
    // below are exact, so no branch may add rounding drift to a spring already at rest.
    for (double zeta : {0.5, 1.0, 1.8}) {
        const SpringState out = Spring::step({4, 0}, 4, SpringParameters(0.5, zeta), 0.37);
        EXPECT_EQ(out.value, 4) << zeta;
        EXPECT_EQ(out.velocity, 0) << zeta;
    }
}

TEST(Spring, BranchesMeetAtCriticalDamping) {
    // The three branches describe one continuous family: just below, at and just above ζ = 1 the
    // motion differs only slightly, and each matches the analytic solution of its own branch.
    const SpringState start{1, 0.5};
    const double dt = 0.2;
    const SpringState under = Spring::step(start, 0, SpringParameters(0.5, 0.999), dt);
    const SpringState critical = Spring::step(start, 0, SpringParameters(0.5, 1.0), dt);
    const SpringState over = Spring::step(start, 0, SpringParameters(0.5, 1.001), dt);

    // The angular frequency is 2π / response, here about 12.57. The next line is the critical
    // solution's second constant, start velocity plus omega times the start offset, about 13.07.
    const double omega = 2 * std::numbers::pi / 0.5;
    const double b = 0.5 + omega * 1;
    // The critical solution is exp(-ωt) · (x0 + b·t) with x0 = 1. At 0.2 s that is about 0.0810 ·
    // 3.613 = 0.293.
    EXPECT_NEAR(critical.value, std::exp(-omega * dt) * (1 + b * dt), 1e-15);
    EXPECT_NEAR(critical.velocity, std::exp(-omega * dt) * (b - omega * (1 + b * dt)), 1e-14);

    // The inequalities show that a damping only 0.001 away from 1 still gets its own result and is
    // not folded into the critical case.
    EXPECT_NE(under.value, critical.value);
    EXPECT_NE(over.value, critical.value);
    EXPECT_NEAR(under.value, critical.value, 1e-3);
    EXPECT_NEAR(over.value, critical.value, 1e-3);
    EXPECT_NEAR(under.velocity, critical.velocity, 1e-2);
    EXPECT_NEAR(over.velocity, critical.velocity, 1e-2);
    // More damping: the spring has come less far.
    EXPECT_GT(over.value, critical.value);
    // The start lies above the target 0, so a smaller value means the spring has come further.
    EXPECT_LT(under.value, critical.value);
}

TEST(Spring, VelocityIsTheDerivativeOfTheValue) {
    for (double zeta : {0.3, 1.0, 2.5}) {
        const SpringParameters params(0.6, zeta);
        const SpringState start{-2, 3};
        const double t = 0.15;
        // The central difference has an error of order h², and rounding adds roughly 1e-10 at this
        // size, so the 1e-5 tolerance leaves ample room.
        const double h = 1e-6;
        const double ahead = Spring::step(start, 1, params, t + h).value;
        const double behind = Spring::step(start, 1, params, t - h).value;
        EXPECT_NEAR(Spring::step(start, 1, params, t).velocity, (ahead - behind) / (2 * h), 1e-5) << zeta;
    }
}

TEST(Spring, OneLongStepEqualsManyShortOnes) {
    for (double zeta : {0.82, 1.0, 1.3}) {
        const SpringParameters params(0.46, zeta);
        SpringState state{0, 4};
        for (int i = 0; i < 240; ++i) {
            state = Spring::step(state, 5, params, 1.0 / 240);
        }
        // The 240 short steps add up to the same 1 s. Agreement to 1e-9 requires an exact solution
        // per step, since an approximate integrator would make the motion depend on the frame
        // rate.
        const SpringState once = Spring::step({0, 4}, 5, params, 1.0);
        EXPECT_NEAR(state.value, once.value, 1e-9) << zeta;
        EXPECT_NEAR(state.velocity, once.velocity, 1e-9) << zeta;
    }
}

TEST(Spring, CarouselSnapOvershootsByAboutOnePercent) {
    SpringState state{1, 0};
    double lowest = 1;
    // 2400 steps of 1/240 s cover 10 s, long enough for both the overshoot and the settled check
    // at the end. The target is 0 and the start 1, so the lowest value is the overshoot with its
    // sign turned.
    for (int i = 0; i < 2400; ++i) {
        state = Spring::step(state, 0, SpringParameters::carouselSnap, 1.0 / 240);
        lowest = std::min(lowest, state.value);
    }
    // exp(−ζπ / √(1 − ζ²)) for ζ = 0.82
    EXPECT_NEAR(-lowest, 0.0111, 0.0002);
    EXPECT_TRUE(Spring::isSettled(state, 0, 0.0004));
}

TEST(Spring, SettledBoundsAreStrict) {
    // The velocity bound is eight times epsilon: 8 · 0.0004 = 0.0032, just above 0.0031.
    EXPECT_TRUE(Spring::isSettled({0.0003, 0.0031}, 0, 0.0004));
    // 0.5, 0.25 and 2 are exact in binary, so this case and the next sit precisely on the bounds
    // without rounding.
    EXPECT_FALSE(Spring::isSettled({0.5, 0}, 0.25, 0.25)); // |x| exactly epsilon
    EXPECT_FALSE(Spring::isSettled({0, 2}, 0, 0.25));      // |v| exactly 8·epsilon
    EXPECT_TRUE(Spring::isSettled({0, -1.99}, 0, 0.25));
}

TEST(Spring, UndampedSpringNeverSettles) {
    // Both arguments are clamped, which gives response 0.01 and damping 0.
    const SpringParameters undamped(0, -1);
    SpringState state{1, 0};
    for (int i = 0; i < 1000; ++i) {
        // Each step is 0.13 of the 0.01 s period, so the samples fall on varying phases of the
        // swing.
        state = Spring::step(state, 0, undamped, 0.0013);
    }
    // Without damping, value² + (velocity / ω)² keeps its starting value of 1. Lost or gained
    // energy would build up over the 1000 steps and show here.
    EXPECT_NEAR(state.value * state.value + std::pow(state.velocity / (2 * std::numbers::pi / 0.01), 2), 1,
                1e-9);
}

TEST(RubberBand, WorkedValues) {
    struct Case {
        double x, min, max, dimension, expected;
    };
    // The distance d past a bound becomes dimension · (1 - 1 / (d · 0.55 / dimension + 1)). For 7
    // with a maximum of 5, d is 2, the divisor is 2.1 and the result about 5.524. For -1 with a
    // minimum of 3, d is 4 and the divisor 3.2.
    const Case cases[] = {
        {-1, 0, 5, 1, -(1 - 1 / 1.55)},
        {7, 0, 5, 1, 5 + (1 - 1 / 2.1)},
        {2.5, 0, 5, 1, 2.5},
        {0, 0, 5, 1, 0},
        {5, 0, 5, 1, 5},
        {-100, 0, 5, 0, 0}, // no dimension: the bound itself
        {100, 0, 5, 0, 5},
        {-1, 3, 1, 1, 3 - (1 - 1 / 3.2)}, // min above max: the lower bound is tested first
        {1e12, 0, 5, 2, 5 + 2 * (1 - 1 / (1e12 * 0.55 / 2 + 1))},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(RubberBand::clamp(c.x, c.min, c.max, c.dimension), c.expected) << c.x;
    }
    EXPECT_NEAR(RubberBand::clamp(-1, 0, 5, 1), -0.3548, 1e-4);
    EXPECT_NEAR(RubberBand::clamp(7, 0, 5, 1), 5.5238, 1e-4);
    // NaN passes through here, unlike in SpringParameters, where it becomes the lower bound.
    EXPECT_TRUE(std::isnan(RubberBand::clamp(notANumber, 0, 5, 1)));
}

TEST(RubberBand, DampenStartsWithSlopeCAndStaysBelowTheDimension) {
    EXPECT_EQ(RubberBand::dampen(0, 1, 0.55), 0);
    // A distance that is not positive comes back unchanged, without damping.
    EXPECT_EQ(RubberBand::dampen(-2, 1, 0.55), -2);
    EXPECT_TRUE(std::isnan(RubberBand::dampen(notANumber, 1, 0.55)));
    // For a tiny distance the ratio of output to input is the coefficient itself.
    EXPECT_NEAR(RubberBand::dampen(1e-6, 1, 0.55) / 1e-6, 0.55, 1e-6);
    // The curve approaches the dimension without reaching it. Even at 1e9 the gap to 3 is still
    // large enough for a double to hold.
    EXPECT_LT(RubberBand::dampen(1e9, 3, 0.55), 3);
    EXPECT_GT(RubberBand::dampen(1e9, 3, 0.55), 2.99);
    EXPECT_EQ(RubberBand::coefficient, 0.55);
}
