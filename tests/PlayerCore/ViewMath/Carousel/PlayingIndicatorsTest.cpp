// Tests of the playing bar meter's layout and motion and the breathing ring's colour and strength.
#include "PlayerCore/ViewMath/Carousel/PlayingIndicators.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quarl;

// Checks the fixed geometry and sampled motion of the bar meter, then the colour mix, breathing
// cycle and stroke values of the ring. The functions are called statically with explicit times and
// palettes, so no state passes from one check to the next.
TEST(PlayingBars, BarsAreCentredIn13Points) {
    struct Case {
        double width;
        double centres[3];
    } cases[] = {{16, {3, 8, 13}}, {13, {1.5, 6.5, 11.5}}};
    // The 13-point group is centred and its bars' centres lie 5 apart. At width 16 the margin is
    // (16 − 13) / 2 = 1.5, and the first centre lies 1.5 further in, at 3.
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(PlayingBars::barCentre(i, c.width), c.centres[i]) << c.width << " #" << i;
        }
    }
}

TEST(PlayingBars, LoopSwingsBetween35And100Percent) {
    for (int i = 0; i < 3; ++i) {
        const std::vector<double> loop = PlayingBars::loop(i, 0);
        // Sample 120 equals the height at 1 s, so 2881 samples cover 24 s with both ends included.
        ASSERT_EQ(loop.size(), 2881u);
        const auto [low, high] = std::minmax_element(loop.begin(), loop.end());
        EXPECT_GE(*low, 0.35);
        EXPECT_LT(*low, 0.36);
        EXPECT_LE(*high, 1.0);
        EXPECT_GT(*high, 0.99);
        EXPECT_DOUBLE_EQ(loop[0], PlayingBars::heightScale(i, 0));
        EXPECT_DOUBLE_EQ(loop[120], PlayingBars::heightScale(i, 1));
    }
    // In a 12-pt view the badge's bars are 4.2 to 12 pt tall.
    EXPECT_NEAR(0.35 * 12, 4.2, 1e-12);
}

TEST(PlayingBreathGlow, ColourRule) {
    const auto near = [](RGB a, RGB b) {
        return std::abs(a.r - b.r) < 1e-9 && std::abs(a.g - b.g) < 1e-9 && std::abs(a.b - b.b) < 1e-9;
    };
    AmbientPalette app = AmbientPalette::fallback;
    app.accent = {1, 0, 0};
    app.tertiary = {0, 0, 1};
    // These numbers fit 0.7 accent plus 0.3 tertiary, moved 24 % toward white: red 0.7 × 0.76 +
    // 0.24 = 0.772, blue 0.3 × 0.76 + 0.24 = 0.468.
    EXPECT_TRUE(near(PlayingBreathGlow::rgb(std::nullopt, app, false), RGB(0.772, 0.24, 0.468)));

    AmbientPalette art = AmbientPalette::fallback;
    art.accent = {0.5, 0.5, 0.5};
    art.tertiary = {0.5, 0.5, 0.5};
    // The app's accent is still red here, so a grey result shows that it takes no part when the
    // flag is true.
    EXPECT_TRUE(near(PlayingBreathGlow::rgb(art, app, true), RGB(0.62, 0.62, 0.62)));
    app.accent = {0, 0, 0};
    EXPECT_TRUE(near(PlayingBreathGlow::rgb(art, app, false), RGB(0.4376, 0.4376, 0.4376)));
}

TEST(PlayingBreathGlow, BreathAndStrokes) {
    EXPECT_EQ(PlayingBreathGlow::breath(false, false, 1.0), (PlayingBreathGlow::Breath{0, 0}));
    EXPECT_EQ(PlayingBreathGlow::breath(true, true, 1.0), (PlayingBreathGlow::Breath{0.5, 1}));
    // One breath lasts 3.8 s, from 0 up to 1 and back.
    EXPECT_NEAR(PlayingBreathGlow::breath(true, false, 0).b, 0, 1e-12);
    EXPECT_NEAR(PlayingBreathGlow::breath(true, false, 1.9).b, 1, 1e-12); // half a breath
    EXPECT_NEAR(PlayingBreathGlow::breath(true, false, 3.8).b, 0, 1e-12);
    const auto s = PlayingBreathGlow::strokes(1, 0.75);
    EXPECT_NEAR(s.glowOpacity, 0.48, 1e-12);
    EXPECT_NEAR(s.rimOpacity, 0.57, 1e-12);
    EXPECT_EQ(s.spread, 28);
}
