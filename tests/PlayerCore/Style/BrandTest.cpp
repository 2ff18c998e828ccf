// Tests of the brand colours, the brand body gradient, the varel sparkles and the grain tile.
#include "PlayerCore/Style/GrainTile.h"
#include "PlayerCore/Style/QuarlBrand.h"
#include "PlayerCore/Style/VarelSparkle.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;

// Pins the exact brand values. The argument of body scales the stop opacities: 0 makes the whole
// gradient invisible and 1 gives the full strengths of 0.1, 0.14 and 0.26.
TEST(QuarlBrand, ColoursAndBodyGradient) {
    EXPECT_EQ(QuarlBrand::tiantanBlue.hex(), "#3B4160");
    EXPECT_EQ(QuarlBrand::jingtai.hex(), "#2775B6");
    EXPECT_EQ(QuarlBrand::kongque.hex(), "#0EB0C9");
    EXPECT_EQ(QuarlBrand::yuebai.hex(), "#EEF7F2");
    EXPECT_EQ(QuarlBrand::zhizi.hex(), "#EBB10D");
    // The green byte B1 is 177. Comparing the channel itself is stricter than comparing the hex
    // text, which rounds and would hide a small drift.
    EXPECT_EQ(QuarlBrand::zhizi.g, 177.0 / 255.0);

    for (const GradientStop& stop : QuarlBrand::body(0)) {
        EXPECT_EQ(stop.opacity, 0);
    }
    const auto full = QuarlBrand::body(1);
    EXPECT_EQ(full[0], (GradientStop{QuarlBrand::yuebai, 0.1, 0}));
    EXPECT_EQ(full[1], (GradientStop{QuarlBrand::jingtai, 0.14, 0.45}));
    EXPECT_EQ(full[2], (GradientStop{QuarlBrand::tiantanBlue, 0.26, 1}));
    EXPECT_DOUBLE_EQ(QuarlBrand::body(0.4)[2].opacity, 0.26 * 0.4);
}

TEST(VarelSparkle, CountFollowsTheArea) {
    struct Case {
        double w, h;
        std::size_t count;
    };
    // The counts fit one sparkle per 5000 square units, rounded down and capped at 60: 300 x 200
    // gives 12, 100 x 49.99 gives 0, and 1000 x 1000 would give 200 without the cap. Empty,
    // negative, NaN and infinite sizes must give no sparkles.
    for (const Case c : {Case{100, 40, 0}, Case{300, 200, 12}, Case{1000, 1000, 60}, Case{100, 49.99, 0},
                         Case{100, 50, 1}, Case{0, 500, 0}, Case{-300, 200, 0}, Case{NAN, 200, 0},
                         Case{INFINITY, 200, 0}}) {
        EXPECT_EQ(VarelSparkle::sparkles(c.w, c.h).size(), c.count) << c.w << "x" << c.h;
    }
}

TEST(VarelSparkle, PatternIsSeededAndScalesWithTheCanvas) {
    const auto a = VarelSparkle::sparkles(300, 200);
    EXPECT_EQ(a, VarelSparkle::sparkles(300, 200));
    // The first sparkle from the generator's first draws, worked by hand from the MMIX constants.
    uint64_t s = 0x9E3779B97F4A7C15ULL;
    // The multiplication wraps modulo 2^64, which is part of the generator. Shifting by 11 keeps
    // the top 53 bits, which a double holds exactly, and dividing by 2^53 gives a value from 0 up
    // to but not including 1.
    auto next = [&] {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(s >> 11) / 9007199254740992.0;
    };
    // The draws happen from left to right, so their order fixes which one becomes x, y and radius.
    const double ua = next(), ub = next(), uc = next(), ud = next();
    EXPECT_DOUBLE_EQ(a[0].x, 300 * ua);
    EXPECT_DOUBLE_EQ(a[0].y, 200 * ub);
    EXPECT_DOUBLE_EQ(a[0].radius, uc * 0.7 + 0.35);
    for (const Sparkle& p : a) {
        EXPECT_GE(p.x, 0);
        EXPECT_LT(p.x, 300);
        EXPECT_GE(p.radius, 0.35);
        EXPECT_LT(p.radius, 1.05);
        EXPECT_GE(p.opacity, 0.1);
        EXPECT_LT(p.opacity, 0.32);
        EXPECT_TRUE(p.color == QuarlBrand::zhizi || p.color == QuarlBrand::kongque || p.color == QuarlBrand::yuebai);
    }
    (void)ud;
    // A bigger canvas keeps the first sparkles, with their centres scaled.
    const auto b = VarelSparkle::sparkles(600, 400);
    // 600 x 400 is four times the area, so 12 becomes 48. The assertion stops the test before the
    // loop could index past a shorter list.
    ASSERT_EQ(b.size(), 48u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_DOUBLE_EQ(b[i].x, a[i].x * 2);
        EXPECT_DOUBLE_EQ(b[i].y, a[i].y * 2);
        // Colour and radius must match exactly, because only the positions depend on the canvas
        // size.
        EXPECT_EQ(b[i].color, a[i].color);
        EXPECT_EQ(b[i].radius, a[i].radius);
    }
}

TEST(GrainTile, SeededGreyLevels) {
    EXPECT_TRUE(GrainTile::make(0, 1).empty());
    EXPECT_EQ(GrainTile::make(1, 0), (std::vector<uint8_t>{114, 114, 114, 255}));
    const auto two = GrainTile::make(2, 0);
    ASSERT_EQ(two.size(), 16u);
    // The first level equals the single pixel of the 1 x 1 tile above, so with the same seed the
    // side length does not change where the sequence starts.
    const int levels[] = {114, 119, 101, 179};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(two[i * 4], levels[i]);
        EXPECT_EQ(two[i * 4 + 1], levels[i]);
        EXPECT_EQ(two[i * 4 + 2], levels[i]);
        EXPECT_EQ(two[i * 4 + 3], 255);
    }
    // The overlay's tile clusters around mid grey.
    const auto tile = GrainTile::make(64, GrainTile::overlaySeed);
    double sum = 0;
    for (std::size_t i = 0; i < tile.size(); i += 4) {
        sum += tile[i];
    }
    EXPECT_NEAR(sum / (64 * 64), 127, 3);
}
