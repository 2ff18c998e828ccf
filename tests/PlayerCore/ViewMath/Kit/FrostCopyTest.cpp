// The frosted copy's blur and the background's texels it blurs.
#include "PlayerCore/ViewMath/Kit/FrostCopy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace quarl;
using namespace quarl::FrostCopy;

TEST(FrostCopy, GaussianWeightsSumToOneFallOffAndKeepTheirDeviation) {
    struct Case {
        int radius;
        size_t count;
    };
    for (const Case c : {Case{0, 1}, Case{1, 3}, Case{14, 29}}) {
        const std::vector<double> w = gaussianWeights(c.radius);
        ASSERT_EQ(w.size(), c.count) << c.radius;
        EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0), 1.0, 1e-12) << c.radius;
        for (size_t i = 0; i < w.size() / 2; ++i) {
            EXPECT_DOUBLE_EQ(w[i], w[w.size() - 1 - i]) << c.radius << " symmetric at " << i;
            EXPECT_LT(w[i], w[i + 1]) << c.radius << " rising towards the centre at " << i;
        }
    }
    // Radius 14: deviation 15 / 3.3333 = 4.5, so the centre weighs e^(14² / (2 · 4.5²)) times the end.
    const std::vector<double> w = gaussianWeights(14);
    const double deviation = 15 / 3.3333;
    EXPECT_NEAR(w[14] / w[0], std::exp(14.0 * 14.0 / (2 * deviation * deviation)), 1e-6 * w[14] / w[0]);
}

// A flat image stays flat up to its edges (beyond them the border texels repeat, so nothing dark
// seeps in); a single bright texel spreads as the product of the weights along each axis, in every
// channel alike.
TEST(FrostCopy, BlurRepeatsTheEdgesAndSpreadsAPointByTheWeights) {
    const std::vector<double> w = gaussianWeights(14);
    Image flat(40, 23, Rgba{0.2, 0.4, 0.6, 1});
    const Image flatBlurred = blur(flat, w);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{39, 22}, std::pair{20, 0}, std::pair{0, 11}, std::pair{20, 11}}) {
        const Rgba t = flatBlurred.at(x, y);
        EXPECT_NEAR(t.r, 0.2, 1e-9) << x << "," << y;
        EXPECT_NEAR(t.g, 0.4, 1e-9) << x << "," << y;
        EXPECT_NEAR(t.b, 0.6, 1e-9) << x << "," << y;
        EXPECT_NEAR(t.a, 1.0, 1e-9) << x << "," << y;
    }

    Image point(61, 61);
    point.at(30, 30) = Rgba{1, 0.5, 0.25, 1};
    const Image spread = blur(point, w);
    for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{3, 0}, std::pair{0, -7}, std::pair{5, 9}, std::pair{-14, 14}}) {
        const double want = w[static_cast<size_t>(14 + dx)] * w[static_cast<size_t>(14 + dy)];
        const Rgba t = spread.at(30 + dx, 30 + dy);
        EXPECT_NEAR(t.r, want, 1e-12) << dx << "," << dy;
        EXPECT_NEAR(t.g, want / 2, 1e-12) << dx << "," << dy;
        EXPECT_NEAR(t.b, want / 4, 1e-12) << dx << "," << dy;
        EXPECT_NEAR(t.a, want, 1e-12) << dx << "," << dy;
    }
    EXPECT_EQ(spread.at(30 + 15, 30).r, 0) << "nothing beyond the radius";

    // Near an edge the repeated border keeps the weight: a bright column 0 stays brighter there
    // than a texel as far inside would be.
    Image edge(30, 5);
    for (int y = 0; y < 5; ++y) {
        edge.at(0, y) = Rgba{1, 1, 1, 1};
    }
    const Image edgeBlurred = blur(edge, w);
    EXPECT_NEAR(edgeBlurred.at(0, 2).r, std::accumulate(w.begin(), w.begin() + 15, 0.0), 1e-12);
}

namespace {

AmbientField::Field paletteField(AmbientField::Rgb primary) {
    AmbientField::Field f;
    f.primary = primary;
    f.blobs = {AmbientField::Rgb{0.9, 0.2, 0.3}, AmbientField::Rgb{0.1, 0.8, 0.4}, AmbientField::Rgb{0.3, 0.3, 0.9}};
    f.time = 7.5;
    return f;
}

} // namespace

// Each texel is the background at the texel's centre: one opaque layer is its field there with
// the grain's average over it; in a cross-fade both layers at their opacities over the ground; a
// plain black layer covers with black.
TEST(FrostCopy, TexelsAreTheLayersAtTheirCentresOverTheGround) {
    const double w = 400;
    const double h = 250;
    const AmbientField::Field a = paletteField({0.1, 0.2, 0.5});
    const AmbientField::Field b = paletteField({0.7, 0.5, 0.1});
    const Grain grain{0.25, 0.5, 0.055};
    const auto fieldAt = [&](AmbientField::Field f, int x, int y) {
        f.width = w;
        f.height = h;
        const Rgba c = AmbientField::colourAt(f, {w * (x + 0.5) / 100, h * (y + 0.5) / 63});
        const double keep = 1 - grain.alpha * grain.strength;
        const double add = grain.grey * grain.strength;
        return Rgba{add + c.r * keep, add + c.g * keep, add + c.b * keep, 1};
    };
    struct Case {
        const char* name;
        std::vector<Layer> layers;
        bool light;
        // The expected texel from the two fields' texels there.
        Rgba (*expect)(Rgba first, Rgba second);
    };
    const Case cases[] = {
        {"one layer", {Layer{a, grain, false, 1}, Layer{b, grain, false, 0}}, false,
         [](Rgba f, Rgba) { return f; }},
        {"halfway on black",
         {Layer{a, grain, false, 0.5}, Layer{b, grain, false, 0.5}},
         false,
         [](Rgba f, Rgba s) {
             return Rgba{s.r * 0.5 + f.r * 0.25, s.g * 0.5 + f.g * 0.25, s.b * 0.5 + f.b * 0.25, 1};
         }},
        {"a quarter on white",
         {Layer{a, grain, false, 0.75}, Layer{b, grain, false, 0.25}},
         true,
         [](Rgba f, Rgba s) {
             const auto mix = [](double fc, double sc) { return sc * 0.25 + (fc * 0.75 + 0.25) * 0.75; };
             return Rgba{mix(f.r, s.r), mix(f.g, s.g), mix(f.b, s.b), 1};
         }},
        {"to midnight", {Layer{a, grain, false, 0.6}, Layer{b, grain, true, 0.5}}, true,
         [](Rgba f, Rgba) {
             const auto mix = [](double fc) { return (fc * 0.6 + 0.4) * 0.5; };
             return Rgba{mix(f.r), mix(f.g), mix(f.b), 1};
         }},
    };
    for (const Case& c : cases) {
        const Image image = backdrop(c.layers, c.light, w, h, 100, 63);
        ASSERT_EQ(image.width, 100);
        ASSERT_EQ(image.height, 63);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{99, 62}, std::pair{31, 17}, std::pair{70, 50}}) {
            const Rgba want = c.expect(fieldAt(a, x, y), fieldAt(b, x, y));
            const Rgba got = image.at(x, y);
            EXPECT_NEAR(got.r, want.r, 1e-9) << c.name << " at " << x << "," << y;
            EXPECT_NEAR(got.g, want.g, 1e-9) << c.name << " at " << x << "," << y;
            EXPECT_NEAR(got.b, want.b, 1e-9) << c.name << " at " << x << "," << y;
            EXPECT_NEAR(got.a, want.a, 1e-9) << c.name << " at " << x << "," << y;
        }
    }
}
