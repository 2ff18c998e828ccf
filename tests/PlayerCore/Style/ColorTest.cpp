// Tests of RGB, OKLab and KMeans.
#include "PlayerCore/Style/KMeans.h"
#include "PlayerCore/Style/OKLab.h"
#include "PlayerCore/Style/RGB.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace quarl;

// Hex text and channel values must convert both ways without loss for 8-bit colours, and other
// values round to the nearest byte.
TEST(RGB, HexRoundTripsAndRoundsHalvesAway) {
    EXPECT_EQ(RGB::fromHex(0x2E2A4A).hex(), "#2E2A4A");
    // 0.5 * 255 is 127.5, which must round up to 128, or 80 in hex.
    EXPECT_EQ(RGB(1, 0.5, 0).hex(), "#FF8000");
    // Bits above the lowest 24 are ignored, so a leading FF byte leaves the colour unchanged.
    EXPECT_EQ(RGB::fromHex(0xFF2E2A4A), RGB::fromHex(0x2E2A4A));
    EXPECT_EQ(RGB::fromHex(0x336699), RGB(0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0));
}

TEST(RGB, ClampedLimitsEachChannel) {
    EXPECT_EQ(RGB(-0.2, 0.4, 1.3).clamped(), RGB(0, 0.4, 1));
}

TEST(RGB, LuminanceUsesLinearBranchAtThreshold) {
    EXPECT_DOUBLE_EQ(RGB(1, 1, 1).luminance(), 1.0);
    EXPECT_EQ(RGB(0, 0, 0).luminance(), 0.0);
    // For a grey the three channel weights add up to 1, so the luminance is the linear value of
    // one channel. At exactly 0.04045 that must be the division by 12.92; the power curve gives a
    // slightly different number there.
    EXPECT_DOUBLE_EQ(RGB(0.04045, 0.04045, 0.04045).luminance(), 0.04045 / 12.92);
    EXPECT_NEAR(RGB(1, 0, 0).luminance(), 0.2126, 1e-12);
}

TEST(RGB, JsonNeedsAllThreeKeys) {
    const RGB color(0.25, 0.5, 0.75);
    const nlohmann::json json = color;
    // The library's default object type sorts its keys, hence b, g, r. The three values are exact
    // binary fractions, so the text stays short and reading it back gives an equal colour.
    EXPECT_EQ(json.dump(), R"({"b":0.75,"g":0.5,"r":0.25})");
    EXPECT_EQ(json.get<RGB>(), color);
    // A missing key and a value of the wrong type raise different exceptions in the library, and
    // both derive from the base class named here.
    EXPECT_THROW(nlohmann::json::parse(R"({"r":1,"g":0})").get<RGB>(), nlohmann::json::exception);
    EXPECT_THROW(nlohmann::json::parse(R"({"r":1,"g":0,"b":"x"})").get<RGB>(), nlohmann::json::exception);
}

TEST(OKLab, WhiteAndBlackAreNeutral) {
    const OKLab white(RGB(1, 1, 1));
    EXPECT_NEAR(white.L, 1.0, 1e-6);
    EXPECT_NEAR(white.a, 0.0, 1e-6);
    EXPECT_NEAR(white.b, 0.0, 1e-6);
    // Black is compared exactly: zero channels must stay zero through the whole conversion, with
    // no rounding residue.
    EXPECT_EQ(OKLab(RGB(0, 0, 0)), OKLab(0, 0, 0));
}

TEST(OKLab, ReferenceValuesAndRoundTrip) {
    // Published reference values for pure sRGB red, green and blue.
    const OKLab red(RGB(1, 0, 0));
    EXPECT_NEAR(red.L, 0.627955, 1e-5);
    EXPECT_NEAR(red.a, 0.224863, 1e-5);
    EXPECT_NEAR(red.b, 0.125846, 1e-5);
    const OKLab blue(RGB(0, 0, 1));
    EXPECT_NEAR(blue.L, 0.452014, 1e-5);
    EXPECT_NEAR(blue.a, -0.032457, 1e-5);
    EXPECT_NEAR(blue.b, -0.311528, 1e-5);

    // The matrices carry ten decimals, so the round trip holds to about 1e-6.
    for (uint32_t hex : {0x2E2A4Au, 0xFF8000u, 0x00FF00u, 0x0000FFu, 0x808080u, 0x010203u, 0xFEFDFCu}) {
        const RGB in = RGB::fromHex(hex);
        const RGB out = OKLab(in).rgb();
        // One 8-bit step is 1/255, about 0.0039, so this tolerance is far smaller than any visible
        // byte change. The channels of 0x010203 lie below 0.04045, so the linear part of the sRGB
        // curve is covered too.
        EXPECT_NEAR(out.r, in.r, 2e-6) << in.hex();
        EXPECT_NEAR(out.g, in.g, 2e-6) << in.hex();
        EXPECT_NEAR(out.b, in.b, 2e-6) << in.hex();
    }
}

TEST(OKLab, OutOfGamutIsClippedPerChannel) {
    const RGB out = OKLab(0.7, 0.4, 0).rgb();
    for (double c : {out.r, out.g, out.b}) {
        EXPECT_GE(c, 0.0);
        EXPECT_LE(c, 1.0);
    }
    // Exact equality is right here, since clipping returns the limit itself and not a value close
    // to it.
    EXPECT_EQ(out.r, 1.0);
    EXPECT_EQ(out.g, 0.0); // negative linear green ends at 0
}

TEST(OKLab, PolarFunctions) {
    const OKLab c = OKLab::lch(0.5, 0.1, 0);
    // At angle 0 the cosine is 1 and the sine is 0, so the result can be compared exactly. At a
    // quarter turn the cosine in doubles is only nearly 0, which is why a gets a tolerance below.
    EXPECT_EQ(c, OKLab(0.5, 0.1, 0));
    EXPECT_EQ(c.hue(), 0.0);
    EXPECT_DOUBLE_EQ(c.chroma(), 0.1);
    const OKLab q = OKLab::lch(0.4, 0.2, std::numbers::pi / 2);
    EXPECT_NEAR(q.a, 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(q.b, 0.2);
    EXPECT_DOUBLE_EQ(q.hue(), std::numbers::pi / 2);
}

TEST(OKLab, MixIsUnlimitedAndDistanceIsEuclidean) {
    const OKLab x(0.2, 0.1, -0.1);
    const OKLab y(0.6, -0.1, 0.1);
    EXPECT_EQ(x.mix(y, 0), x);
    EXPECT_EQ(x.mix(y, 1), y);
    // The weight is not limited to 0 to 1: 0.2 + 2 * 0.4 gives 1.0, and a weight of -1 gives 0.2 -
    // 0.4 = -0.2, a negative lightness that is kept as it is.
    EXPECT_NEAR(x.mix(y, 2).L, 1.0, 1e-15);
    EXPECT_NEAR(x.mix(y, -1).L, -0.2, 1e-15);
    // The squares 0.04, 0.09 and 0.36 add up to 0.49, whose root is 0.7.
    EXPECT_DOUBLE_EQ(OKLab(0, 0, 0).distance(OKLab(0.2, 0.3, 0.6)), 0.7);
}

TEST(KMeans, ZeroIterationsGiveNothing) {
    // Without a pass no point is assigned to a centre, so the result is empty even though there is
    // a point and k is 3.
    EXPECT_TRUE(KMeans::run({OKLab(0.5, 0, 0)}, 3, 0).empty());
}

TEST(KMeans, SeparatesClustersAndCountsEveryPoint) {
    std::vector<OKLab> points;
    // The two groups are interleaved so that input order cannot help. Lightness runs from 0.100 to
    // 0.109 in one and from 0.900 down to 0.891 in the other, giving the means 0.1045 and 0.8955
    // expected below.
    for (int i = 0; i < 10; ++i) {
        points.emplace_back(0.1 + i * 0.001, 0.0, 0.0);
        points.emplace_back(0.9 - i * 0.001, 0.05, 0.0);
    }
    const auto clusters = KMeans::run(points, 2, 5);
    ASSERT_EQ(clusters.size(), 2u);
    EXPECT_EQ(clusters[0].count, 10);
    EXPECT_EQ(clusters[1].count, 10);
    EXPECT_NEAR(clusters[0].center.L, 0.1045, 1e-12);
    EXPECT_NEAR(clusters[1].center.L, 0.8955, 1e-12);
    EXPECT_NEAR(clusters[1].center.a, 0.05, 1e-15);
}

TEST(KMeans, CoincidingStartsGoToLowestIndexAndEmptyCentresAreLeftOut) {
    // Two distinct colours, k 5: starting centres at sorted indices 0, 1, 2, 3, 4 of six points
    // (three dark then three light) coincide; only the lowest of each equal group receives points.
    const OKLab dark(0.2, 0, 0);
    const OKLab light(0.8, 0, 0);
    const std::vector<OKLab> points{light, dark, light, dark, light, dark};
    // Centres 0 to 2 start on dark and 3 and 4 on light. Centre 0 takes the three dark points and
    // centre 3 the three light ones, so three of the five centres stay empty and two clusters
    // return.
    const auto clusters = KMeans::run(points, 5, 3);
    ASSERT_EQ(clusters.size(), 2u);
    EXPECT_NEAR(clusters[0].center.L, dark.L, 1e-15);
    EXPECT_EQ(clusters[0].count, 3);
    EXPECT_NEAR(clusters[1].center.L, light.L, 1e-15);
    EXPECT_EQ(clusters[1].count, 3);
}

TEST(KMeans, StartingCentresAreSliceMiddlesOfStableLightnessOrder) {
    // With one pass and k equal to the number of points every point keeps its own centre.
    const std::vector<OKLab> points{OKLab(0.5, 0.1, 0), OKLab(0.1, 0, 0), OKLab(0.5, -0.1, 0),
                                    OKLab(0.9, 0, 0)};
    const auto clusters = KMeans::run(points, 4, 1);
    ASSERT_EQ(clusters.size(), 4u);
    // The darkest point comes first although it is second in the input, so the starting centres
    // follow lightness and not input order. The mean of a single point is that point, which allows
    // exact comparison.
    EXPECT_EQ(clusters[0].center, points[1]);
    EXPECT_EQ(clusters[1].center, points[0]); // equal lightness keeps the input order
    EXPECT_EQ(clusters[2].center, points[2]);
    EXPECT_EQ(clusters[3].center, points[3]);
}
