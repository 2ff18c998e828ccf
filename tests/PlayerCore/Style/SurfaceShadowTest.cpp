// Tests of the frosted surface's shadow, glow, highlight and grain levels.
#include "PlayerCore/Style/SurfaceShadow.h"

#include <gtest/gtest.h>

using namespace quarl;

TEST(SurfaceShadow, ElevationThemeAndVariantDecideTheShadow) {
    using V = QuarlSurfaceVariant;
    struct Case {
        V variant;
        bool elevated, obsidian, midnight, light;
        SurfaceShadow expected;
    };
    const Case cases[] = {
        {V::regular, true, false, false, false, {0.18, 26, 10, 0}},  // ordinary dark theme
        {V::regular, false, false, false, false, {0, 26, 10, 0}},    // flat: no shadow
        {V::floating, true, false, false, false, {0.18 * 0.7, 16, 6, 0}},
        {V::clear, true, false, false, true, {0.12, 26, 10, 0}},     // white theme
        {V::floating, true, false, false, true, {0.12 * 0.7, 16, 6, 0}},
        {V::regular, true, false, true, false, {0, 26, 10, 0.035}},  // midnight: a glow instead
        {V::floating, true, false, true, false, {0, 16, 6, 0.025}},
        {V::floating, true, true, true, true, {0.3, 30, 16, 0}},     // the chrome always casts the strong one
        {V::regular, false, true, false, false, {0, 30, 16, 0}},
    };
    for (const Case& c : cases) {
        const SurfaceShadow s = SurfaceShadow::resolve(c.variant, c.elevated, c.obsidian, c.midnight, c.light);
        EXPECT_DOUBLE_EQ(s.opacity, c.expected.opacity) << toString(c.variant);
        EXPECT_EQ(s.radius, c.expected.radius);
        EXPECT_EQ(s.offsetY, c.expected.offsetY);
        EXPECT_EQ(s.glow, c.expected.glow);
    }
}

TEST(SurfaceLight, OnlyTheChromePillsOnADarkFieldAreOutlined) {
    using V = QuarlSurfaceVariant;
    struct Case {
        V variant;
        bool elevated, obsidian, midnight, lightField;
        double edge;
    };
    const Case cases[] = {
        {V::clear, true, true, false, false, 0.16},   // the dark chrome in 黑
        {V::clear, true, true, true, false, 0.16},    // and in pure black
        {V::clear, true, true, false, true, 0},       // on the light theme's field its shadow shows
        {V::clear, true, false, false, false, 0.16},  // a pill of the theme's own look on a dark field
        {V::clear, true, false, true, false, 0},      // midnight's glow sets it off already
        {V::clear, false, true, false, false, 0},     // flat
        {V::regular, true, true, false, false, 0},    // cards and panels keep their shadow alone
        {V::floating, true, false, false, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SurfaceLight::edge(c.variant, c.elevated, c.obsidian, c.midnight, c.lightField), c.edge)
            << toString(c.variant) << " elevated " << c.elevated << " obsidian " << c.obsidian << " midnight "
            << c.midnight << " light field " << c.lightField;
    }
}

TEST(SurfaceLight, HighlightAndGrain) {
    EXPECT_EQ(SurfaceLight::highlight(false, false), 0);
    EXPECT_EQ(SurfaceLight::highlight(false, true), 0.035);
    EXPECT_EQ(SurfaceLight::highlight(true, false), 0.06);
    EXPECT_EQ(SurfaceLight::highlight(true, true), 0.06);
    EXPECT_EQ(SurfaceLight::grain(false, false), 0.025);
    EXPECT_EQ(SurfaceLight::grain(true, false), 0.02);
    EXPECT_EQ(SurfaceLight::grain(false, true), 0.01);
    EXPECT_EQ(SurfaceLight::grain(true, true), 0.01);
}
