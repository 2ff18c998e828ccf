// Tests of the named animations: the table, their lengths and their progress curves.
#include "PlayerCore/ViewMath/Shared/Motion.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;

// Pins the animation table to literal rows, then checks the two results derived from it, duration
// and progress. Each named curve is either a spring, given by response and damping, or an ease,
// given by its length. An ease's duration is that length, while a spring's duration is the time it
// needs to settle, so it is tested against Spring::step and Spring::isSettled. Progress takes a
// fraction of that duration, not seconds.
TEST(Motion, TableHoldsEveryNamedAnimation) {
    struct Row {
        MotionName name;
        const char* text;
        bool spring;
        double a; // response or ease length
        double b; // damping (springs only)
    };
    const Row rows[] = {
        {MotionName::tab, "tab", true, 0.42, 0.84},       {MotionName::press, "press", true, 0.22, 0.6},
        {MotionName::hover, "hover", true, 0.32, 0.78},   {MotionName::lift, "lift", true, 0.52, 0.72},
        {MotionName::panel, "panel", true, 0.5, 0.86},    {MotionName::toggle, "toggle", true, 0.34, 0.68},
        {MotionName::palette, "palette", false, 1.1, 0},  {MotionName::themeChange, "themeChange", false, 0.9, 0},
        {MotionName::symbol, "symbol", true, 0.36, 0.7},
    };
    // A hard stop, because the loop indexes allNames with the row number. A name added to allNames
    // without a row here fails at this line.
    ASSERT_EQ(std::size(rows), Motion::allNames.size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        EXPECT_EQ(Motion::allNames[i], r.name);
        EXPECT_EQ(toString(r.name), r.text);
        EXPECT_EQ(fromString<MotionName>(r.text), r.name);
        const MotionCurve c = Motion::curve(r.name);
        EXPECT_EQ(c.isSpring, r.spring) << r.text;
        if (r.spring) {
            EXPECT_EQ(c.spring, SpringParameters(r.a, r.b)) << r.text;
        } else {
            EXPECT_EQ(c.easeDuration, r.a) << r.text;
            EXPECT_EQ(Motion::duration(r.name), r.a) << r.text;
        }
    }
    // Lookup is case-sensitive, and a text outside the table gives nullopt, not a default
    // animation.
    EXPECT_EQ(fromString<MotionName>("Tab"), std::nullopt);
    EXPECT_EQ(fromString<MotionName>(""), std::nullopt);
}

TEST(Motion, SpringLengthIsWhereTheSpringComesToRest) {
    for (MotionName name : Motion::allNames) {
        const MotionCurve c = Motion::curve(name);
        if (!c.isSpring) {
            continue;
        }
        const double t = Motion::duration(name);
        EXPECT_GT(t, c.spring.response * 0.5) << toString(name);
        EXPECT_LT(t, 3.0) << toString(name);
        // This line and the next pin the duration to within 2 ms: the spring is settled at t and
        // not yet settled at t - 0.002, both with an epsilon of 0.001.
        EXPECT_TRUE(Spring::isSettled(Spring::step({0, 0}, 1, c.spring, t), 1, 0.001)) << toString(name);
        EXPECT_FALSE(Spring::isSettled(Spring::step({0, 0}, 1, c.spring, t - 0.002), 1, 0.001))
            << toString(name);
    }
    // The stiffer, less damped press spring is done before the panel spring.
    EXPECT_LT(Motion::duration(MotionName::press), Motion::duration(MotionName::panel));
}

TEST(Motion, ProgressRunsFromZeroToOneAndFollowsTheCurve) {
    for (MotionName name : Motion::allNames) {
        EXPECT_EQ(Motion::progress(name, 0), 0) << toString(name);
        EXPECT_EQ(Motion::progress(name, -1), 0) << toString(name);
        // NaN counts as the start, like a negative fraction.
        EXPECT_EQ(Motion::progress(name, NAN), 0) << toString(name);
        // The equality is exact, although a spring is only within 0.001 of its target at its
        // duration.
        EXPECT_EQ(Motion::progress(name, 1), 1) << toString(name);
        EXPECT_EQ(Motion::progress(name, 2), 1) << toString(name);
        EXPECT_NEAR(Motion::progress(name, 0.999), 1, 0.01) << toString(name);
    }
    // The eases are symmetric about their middle.
    EXPECT_NEAR(Motion::progress(MotionName::palette, 0.5), 0.5, 1e-9);
    EXPECT_NEAR(Motion::progress(MotionName::themeChange, 0.25) + Motion::progress(MotionName::themeChange, 0.75),
                1, 1e-9);
    // The under-damped press spring overshoots its target on the way; the spring value matches the
    // closed-form step at the same time.
    double peak = 0;
    // Samples the inside of the run in hundredths. With damping 0.6 the overshoot is exp(-0.6π /
    // 0.8), about 0.095, so the peak is near 1.095 and clears the 1.05 bound.
    for (int i = 1; i < 100; ++i) {
        peak = std::max(peak, Motion::progress(MotionName::press, i / 100.0));
    }
    EXPECT_GT(peak, 1.05);
    // Spring::step wants seconds, so the fraction 0.3 is multiplied by the duration first.
    const double t = 0.3 * Motion::duration(MotionName::tab);
    EXPECT_DOUBLE_EQ(Motion::progress(MotionName::tab, 0.3),
                     Spring::step({0, 0}, 1, SpringParameters(0.42, 0.84), t).value);
}
