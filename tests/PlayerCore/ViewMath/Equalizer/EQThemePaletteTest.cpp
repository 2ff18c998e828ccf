// Tests of the equalizer palette's rules.
#include "PlayerCore/ViewMath/Equalizer/EQThemePalette.h"

#include "PlayerCore/Style/OKLab.h"

#include <gtest/gtest.h>

using namespace quarl;

namespace {

// Builds equalizer palettes from ambient colours and checks the low, mid and high colours derived
// for the dark and light looks, then the colour at a position between them and the choice of text
// colour. Expected values are compared in OKLab where the rule concerns lightness or chroma, and
// per RGB channel elsewhere. The helpers make the ambient palettes and the tolerant comparison.
RGB rgb255(int r, int g, int b) { return RGB(r / 255.0, g / 255.0, b / 255.0); }

// Whatever is not passed in stays as in the fallback palette.
AmbientPalette withColours(RGB secondary, RGB tertiary, RGB accent) {
    AmbientPalette p = AmbientPalette::fallback;
    p.secondary = secondary;
    p.tertiary = tertiary;
    p.accent = accent;
    return p;
}

void expectNear(const RGB& a, const RGB& b, double eps = 1e-6) {
    EXPECT_NEAR(a.r, b.r, eps);
    EXPECT_NEAR(a.g, b.g, eps);
    EXPECT_NEAR(a.b, b.b, eps);
}

} // namespace

TEST(EQThemePalette, GreyPaletteGivesTheFixedDarkColoursButNotInTheLightLook) {
    // Equal channels leave no hue to derive from, which is what selects the fixed colours in the
    // dark look.
    const AmbientPalette grey = withColours(rgb255(80, 80, 80), rgb255(160, 160, 160), rgb255(200, 200, 200));
    const EQThemePalette dark(grey, false);
    EXPECT_EQ(dark.low, rgb255(142, 154, 175));
    EXPECT_EQ(dark.mid, rgb255(220, 227, 240));
    EXPECT_EQ(dark.high, rgb255(248, 250, 252));
    EXPECT_FALSE(dark.isLight);
    const EQThemePalette light(grey, true);
    EXPECT_TRUE(light.isLight);
    EXPECT_NE(light.low, dark.low) << "the light look always derives from the accent";
    // mid: the accent's lightness held in 0.52 … 0.66, high in 0.60 … 0.74.
    EXPECT_NEAR(OKLab(light.mid).L, 0.66, 1e-3);
    // The accent is lighter than both bands, so mid and high each land on their upper limit.
    EXPECT_NEAR(OKLab(light.high).L, 0.74, 1e-3);
}

TEST(EQThemePalette, DarkLookHoldsLightnessInItsBands) {
    struct Case {
        RGB accent;
        double midL;
    } cases[] = {
        {rgb255(40, 10, 90), 0.68},    // a very dark accent is lifted
        {rgb255(250, 220, 255), 0.86}, // a very light one is capped
    };
    for (const Case& c : cases) {
        const EQThemePalette t(withColours(rgb255(60, 30, 120), rgb255(150, 120, 220), c.accent), false);
        EXPECT_NEAR(OKLab(t.mid).L, c.midL, 2e-3);
        EXPECT_GE(OKLab(t.low).L, 0.58 - 2e-3);
        EXPECT_LE(OKLab(t.low).L, 0.78 + 2e-3);
    }
    // Within the band the lightness is kept and the chroma grows by 8 %.
    const RGB accent = rgb255(220, 120, 150);
    // This accent's lightness already lies between 0.68 and 0.86. One outside would be clamped and
    // the comparison with a.L would fail.
    const EQThemePalette t(withColours(rgb255(60, 30, 120), rgb255(150, 120, 220), accent), false);
    const OKLab a(accent);
    const OKLab m(t.mid);
    EXPECT_NEAR(m.L, a.L, 1e-4);
    EXPECT_NEAR(m.chroma(), a.chroma() * 1.08, 2e-3);
}

TEST(EQThemePalette, LightLookMovesTheAccentTowardSlateForLow) {
    const RGB accent = rgb255(200, 90, 140);
    // Black secondary and tertiary colours would darken the result if the light look's low drew on
    // them.
    const EQThemePalette t(withColours(rgb255(0, 0, 0), rgb255(0, 0, 0), accent), true);
    const OKLab expected = OKLab(accent).mix(OKLab(rgb255(51, 65, 85)), 0.35);
    expectNear(t.low, expected.rgb());
}

TEST(EQThemePalette, ColourAlongThePalette) {
    // This constructor takes low, mid and high as given, without deriving or clamping them.
    const EQThemePalette t(RGB(0, 0, 0), RGB(0.5, 0.5, 0.5), RGB(1, 0, 1), false);
    EXPECT_EQ(t.rgb(0.5), t.mid);
    EXPECT_EQ(t.rgb(-1), t.low);
    EXPECT_EQ(t.rgb(0), t.low);
    EXPECT_EQ(t.rgb(2), t.high);
    EXPECT_EQ(t.rgb(1), t.high);
    expectNear(t.rgb(0.25), RGB(0.25, 0.25, 0.25));
    // Each half is its own linear blend. 0.75 lies halfway from mid to high: red (0.5 + 1) / 2 =
    // 0.75, green (0.5 + 0) / 2 = 0.25.
    expectNear(t.rgb(0.75), RGB(0.75, 0.25, 0.75));
}

TEST(EQThemePalette, SelectedTextDarkOnLightPalettes) {
    const EQThemePalette light(RGB(0.9, 0.9, 0.95), RGB(0.95, 0.9, 0.9), RGB(1, 1, 1), false);
    EXPECT_TRUE(light.selectedTextIsDark());
    EXPECT_EQ(light.selectedText(), rgb255(10, 16, 28));
    // High is white in both palettes, so the differing answers come from low and mid.
    const EQThemePalette dark(RGB(0.2, 0.1, 0.4), RGB(0.4, 0.2, 0.5), RGB(1, 1, 1), false);
    EXPECT_FALSE(dark.selectedTextIsDark());
    EXPECT_EQ(dark.selectedText(), RGB(1, 1, 1));
}
