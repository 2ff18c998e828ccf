// Tests of AmbientPalette.
#include "PlayerCore/Style/AmbientPalette.h"
#include "PlayerCore/Style/OKLab.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unordered_set>

using namespace quarl;

namespace {

struct Pixel {
    uint8_t r, g, b, a;
};

// An RGBA buffer: `count` pixels of each colour, in order.
std::vector<uint8_t> pixels(std::initializer_list<std::pair<Pixel, int>> runs) {
    std::vector<uint8_t> bytes;
    for (const auto& [pixel, count] : runs) {
        for (int i = 0; i < count; ++i) {
            bytes.insert(bytes.end(), {pixel.r, pixel.g, pixel.b, pixel.a});
        }
    }
    return bytes;
}

bool isGrey(const RGB& c) {
    return std::abs(c.r - c.g) < 1e-6 && std::abs(c.g - c.b) < 1e-6;
}

// The role colour the extraction builds from a source: lightness band, chroma cap × 0.92, own hue.
RGB role(const OKLab& source, double lo, double hi, double cap) {
    return OKLab::lch(std::clamp(source.L, lo, hi), std::min(source.chroma(), cap) * 0.92, source.hue())
        .rgb();
}

void expectNear(const RGB& actual, const RGB& expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-9) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-9) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-9) << what;
}

} // namespace

TEST(AmbientPalette, FallbackColours) {
    const AmbientPalette& f = AmbientPalette::fallback;
    EXPECT_EQ(f.primary.hex(), "#2E2A4A");
    EXPECT_EQ(f.secondary.hex(), "#5C5490");
    EXPECT_EQ(f.tertiary.hex(), "#9A8CC8");
    EXPECT_EQ(f.quarlTint.hex(), "#C9C2EA");
    EXPECT_EQ(f.accent.hex(), "#C8BCFF");
    EXPECT_EQ(f.primary, RGB(0x2E / 255.0, 0x2A / 255.0, 0x4A / 255.0));
}

TEST(AmbientPalette, TooFewOpaquePixelsGiveTheFallback) {
    const Pixel red{200, 40, 40, 255};
    EXPECT_EQ(AmbientPalette::extract({}, 0, 0), AmbientPalette::fallback);
    EXPECT_EQ(AmbientPalette::extract(pixels({{{200, 40, 40, 127}, 64}}), 8, 8), AmbientPalette::fallback);
    EXPECT_EQ(AmbientPalette::extract(pixels({{red, 7}, {{0, 0, 0, 0}, 50}}), 57, 1),
              AmbientPalette::fallback);
    EXPECT_NE(AmbientPalette::extract(pixels({{red, 8}}), 8, 1), AmbientPalette::fallback);
    // Alpha 128 is just above one half and counts.
    EXPECT_NE(AmbientPalette::extract(pixels({{{200, 40, 40, 128}, 8}}), 8, 1), AmbientPalette::fallback);
    // The pixel count comes from the bytes, not from the stated size.
    EXPECT_NE(AmbientPalette::extract(pixels({{red, 8}}), 1, 1), AmbientPalette::fallback);
    EXPECT_EQ(AmbientPalette::extract(pixels({{red, 7}}), 48, 48), AmbientPalette::fallback);
}

TEST(AmbientPalette, TrailingBytesAreIgnored) {
    std::vector<uint8_t> bytes = pixels({{{30, 120, 200, 255}, 10}, {{240, 200, 30, 255}, 6}});
    const AmbientPalette whole = AmbientPalette::extract(bytes, 16, 1);
    bytes.insert(bytes.end(), {255, 0, 0});
    EXPECT_EQ(AmbientPalette::extract(bytes, 16, 1), whole);
    // Seven whole pixels and three stray bytes are still too few.
    EXPECT_EQ(AmbientPalette::extract(std::vector<uint8_t>(31, 255), 8, 1), AmbientPalette::fallback);
}

TEST(AmbientPalette, FlatColour) {
    const RGB colour = RGB::fromHex(0x3A7FC0);
    const AmbientPalette palette =
        AmbientPalette::extract(pixels({{{0x3A, 0x7F, 0xC0, 255}, 48 * 48}}), 48, 48);

    // One cluster: the secondary is the colour turned by 0.6 radians of hue, the tertiary the
    // midpoint of both sources, the accent the colour itself.
    const OKLab p(colour);
    const OKLab s = p.mix(OKLab::lch(p.L, p.chroma(), p.hue() + 0.6), 0.6);
    const OKLab t = s.mix(p, 0.5);
    const OKLab x = p.mix(OKLab(0.92, 0, 0), 0.55);
    expectNear(palette.primary, role(p, 0.26, 0.40, 0.075), "primary");
    expectNear(palette.secondary, role(s, 0.40, 0.56, 0.09), "secondary");
    expectNear(palette.tertiary, role(t, 0.56, 0.70, 0.085), "tertiary");
    expectNear(palette.quarlTint, role(x, 0.78, 0.90, 0.05), "quarlTint");
    expectNear(palette.accent, role(p, 0.78, 0.86, 0.12), "accent");

    EXPECT_NEAR(OKLab(palette.accent).hue(), p.hue(), 1e-6);
    EXPECT_NEAR(OKLab(palette.accent).L, 0.78, 1e-6); // the colour's own L is below the band
    EXPECT_GT(std::abs(OKLab(palette.secondary).hue() - p.hue()), 0.2);
}

TEST(AmbientPalette, BlackAndWhiteGivesGreys) {
    const Pixel black{0, 0, 0, 255};
    const Pixel white{255, 255, 255, 255};
    for (const bool moreBlack : {true, false}) {
        const auto bytes =
            moreBlack ? pixels({{black, 60}, {white, 40}}) : pixels({{black, 40}, {white, 60}});
        const AmbientPalette palette = AmbientPalette::extract(bytes, 10, 10);
        for (const RGB& c :
             {palette.primary, palette.secondary, palette.tertiary, palette.quarlTint, palette.accent}) {
            EXPECT_TRUE(isGrey(c)) << c.hex();
        }
        // Both clusters are scaled by a quarter alike, so the larger one is the primary source: its
        // lightness is pushed to the nearer end of the primary band.
        const double primaryL = OKLab(palette.primary).L;
        EXPECT_NEAR(primaryL, moreBlack ? 0.26 : 0.40, 1e-6);
        // The other is the secondary source.
        EXPECT_NEAR(OKLab(palette.secondary).L, moreBlack ? 0.56 : 0.40, 1e-6);
        // The tertiary source is their midpoint (L ≈ 0.5), raised into the tertiary band.
        EXPECT_NEAR(OKLab(palette.tertiary).L, 0.56, 1e-6);
        const double accentL = OKLab(palette.accent).L;
        EXPECT_GE(accentL, 0.78 - 1e-6);
        EXPECT_LE(accentL, 0.86 + 1e-6);
    }
}

TEST(AmbientPalette, TwoColoursTakeTheirRoles) {
    // 70 % brick red, 30 % cornflower blue, fully opaque, plus transparent pixels that must not count.
    const RGB red = RGB::fromHex(0xC03828);
    const RGB blue = RGB::fromHex(0x4068D8);
    const auto bytes =
        pixels({{{0xC0, 0x38, 0x28, 255}, 700}, {{0x40, 0x68, 0xD8, 255}, 300}, {{0, 255, 0, 20}, 500}});
    const AmbientPalette palette = AmbientPalette::extract(bytes, 40, 40);

    const OKLab r(red);
    const OKLab b(blue);
    // Primary from the larger red cluster, secondary from the blue one (far enough from red),
    // tertiary from their midpoint (no third cluster), accent from the more chromatic one.
    expectNear(palette.primary, role(r, 0.26, 0.40, 0.075), "primary");
    expectNear(palette.secondary, role(b, 0.40, 0.56, 0.09), "secondary");
    expectNear(palette.tertiary, role(b.mix(r, 0.5), 0.56, 0.70, 0.085), "tertiary");
    expectNear(palette.quarlTint, role(r.mix(OKLab(0.92, 0, 0), 0.55), 0.78, 0.90, 0.05), "quarlTint");
    expectNear(palette.accent, role(r.chroma() >= b.chroma() ? r : b, 0.78, 0.86, 0.12), "accent");

    const OKLab primary(palette.primary);
    EXPECT_GE(primary.L, 0.26 - 1e-6);
    EXPECT_LE(primary.L, 0.40 + 1e-6);
    EXPECT_LE(primary.chroma(), 0.069 + 1e-6);
    EXPECT_NEAR(primary.hue(), r.hue(), 1e-3);
    EXPECT_NEAR(OKLab(palette.secondary).hue(), b.hue(), 1e-3);
}

TEST(AmbientPalette, SaturatedClustersOutweighLargerGreyOnes) {
    // 60 % mid grey against 40 % saturated green: the green's weight 0.4 × 1.15 beats 0.6 × 0.35.
    const auto bytes = pixels({{{128, 128, 128, 255}, 60}, {{20, 180, 60, 255}, 40}});
    const AmbientPalette palette = AmbientPalette::extract(bytes, 10, 10);
    const OKLab green(RGB::fromHex(0x14B43C));
    EXPECT_NEAR(OKLab(palette.primary).hue(), green.hue(), 1e-3);
    EXPECT_TRUE(isGrey(palette.secondary)) << palette.secondary.hex();
}

TEST(AmbientPalette, SoftLightOfTheFallbackKeepsTheTint) {
    const AmbientPalette soft = AmbientPalette::fallback.softLight();
    EXPECT_EQ(soft.quarlTint, AmbientPalette::fallback.quarlTint);
    EXPECT_EQ(soft.quarlTint.hex(), "#C9C2EA");
    const OKLab p(soft.primary);
    EXPECT_GE(p.L, 0.32 - 1e-6);
    EXPECT_LE(p.L, 0.46 + 1e-6);
}

TEST(AmbientPalette, SoftLightOfGreysUsesTheChromaFloors) {
    const RGB black(0, 0, 0); // OKLab (0, 0, 0): hue exactly 0
    const AmbientPalette grey{black, black, black, RGB(0.9, 0.9, 0.9), black};
    const AmbientPalette soft = grey.softLight();
    struct Case {
        const char* role;
        RGB colour;
        double L, C, h;
    };
    // Lightness and chroma floors. Hues: h1 = 0; the secondary's hue equals h1, so h2 = h1 + 0.48;
    // the tertiary's own hue 0 lies 0.48 from h2 and is kept.
    const Case cases[] = {
        {"primary", soft.primary, 0.32, 0.11, 0},
        {"secondary", soft.secondary, 0.52, 0.14, 0.48},
        {"tertiary", soft.tertiary, 0.68, 0.13, 0},
        {"accent", soft.accent, 0.78, 0.14, 0},
    };
    for (const Case& c : cases) {
        const OKLab lab(c.colour);
        EXPECT_NEAR(lab.L, c.L, 1e-6) << c.role;
        EXPECT_NEAR(lab.chroma(), c.C, 1e-6) << c.role;
        EXPECT_NEAR(lab.hue(), c.h, 1e-6) << c.role;
    }
    EXPECT_EQ(soft.quarlTint, grey.quarlTint);
}

TEST(AmbientPalette, SoftLightHueRules) {
    // Roles built in OKLab at chosen hues. The soft-light colours may leave the sRGB gamut and be
    // clipped, so each is compared with the colour built directly at the expected hue.
    auto at = [](double L, double h) { return OKLab::lch(L, 0.05, h).rgb(); };
    auto limit = [](double v, double lo, double hi) { return std::max(std::min(v, hi), lo); };
    struct Case {
        double hp, hs, ht;
        bool ownH2, ownH3;
    };
    const Case cases[] = {
        {1.0, 2.0, 3.0, true, true},    // all distinct: each keeps its own
        {1.0, 1.1, 2.5, false, true},   // secondary too close to primary: h1 + 0.48
        {1.0, 2.0, 2.1, true, false},   // tertiary too close to the secondary: h1 + 0.92
        {1.0, 1.1, 1.45, false, false}, // tertiary compared with the final h2 (1.48), not the primary
        {1.0, 1.1, 1.1, false, true},   // the tertiary's hue equals the primary's: far from h2, kept
        {-3.0, 3.0, 0.0, true, true},   // no wrap-around: −3 and 3 count as far apart
    };
    for (const Case& c : cases) {
        const AmbientPalette palette{at(0.3, c.hp), at(0.5, c.hs), at(0.65, c.ht), RGB(1, 1, 1),
                                     at(0.8, 0.5)};
        const OKLab p(palette.primary), s(palette.secondary), t(palette.tertiary), a(palette.accent);
        const double h1 = p.hue();
        const double h2 = c.ownH2 ? s.hue() : h1 + 0.48;
        const double h3 = c.ownH3 ? t.hue() : h1 + 0.92;
        const AmbientPalette soft = palette.softLight();
        const std::string where =
            std::to_string(c.hp) + " " + std::to_string(c.hs) + " " + std::to_string(c.ht);
        expectNear(soft.primary,
                   OKLab::lch(limit(p.L * 1.12, 0.32, 0.46), limit(p.chroma() * 1.65, 0.11, 0.16), h1).rgb(),
                   where.c_str());
        expectNear(soft.secondary,
                   OKLab::lch(limit(s.L * 1.18, 0.52, 0.68), limit(s.chroma() * 1.75, 0.14, 0.19), h2).rgb(),
                   where.c_str());
        expectNear(soft.tertiary,
                   OKLab::lch(limit(t.L * 1.16, 0.68, 0.82), limit(t.chroma() * 1.7, 0.13, 0.18), h3).rgb(),
                   where.c_str());
        expectNear(soft.accent,
                   OKLab::lch(limit(a.L, 0.78, 0.88), limit(a.chroma() * 1.45, 0.14, 0.20), a.hue()).rgb(),
                   where.c_str());
        EXPECT_EQ(soft.quarlTint, RGB(1, 1, 1));
    }
}

TEST(AmbientPalette, JsonRoundTripAndRequiredKeys) {
    const nlohmann::json json = AmbientPalette::fallback;
    EXPECT_EQ(json.size(), 5u);
    for (const char* key : {"primary", "secondary", "tertiary", "quarlTint", "accent"}) {
        EXPECT_TRUE(json.contains(key)) << key;
    }
    EXPECT_EQ(json.get<AmbientPalette>(), AmbientPalette::fallback);
    nlohmann::json missing = json;
    missing.erase("accent");
    EXPECT_THROW(missing.get<AmbientPalette>(), nlohmann::json::exception);

    std::unordered_set<AmbientPalette> set{AmbientPalette::fallback, AmbientPalette::fallback.softLight()};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_TRUE(set.count(json.get<AmbientPalette>()));
}
