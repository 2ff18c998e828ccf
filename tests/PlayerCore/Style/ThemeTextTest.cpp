// Tests of ThemeText: every text colour of every theme reads against what it is drawn on.
#include "PlayerCore/Style/ThemeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quarl;

namespace {

std::string placeName(TextPlace place) {
    switch (place) {
    case TextPlace::surface:
        return "surface";
    case TextPlace::chrome:
        return "chrome";
    case TextPlace::cardCaption:
        return "card caption";
    }
    return "?";
}

// The cover palettes a theme that follows the cover may meet: the fallback and every theme's own
// stand-in palette.
std::vector<AmbientPalette> coverPalettes() {
    std::vector<AmbientPalette> out{AmbientPalette::fallback};
    for (AppTheme theme : AppTheme::allCases()) {
        if (auto p = theme.palette()) {
            out.push_back(*p);
        }
    }
    return out;
}

} // namespace

TEST(ContrastRatio, FollowsRelativeLuminance) {
    EXPECT_NEAR(contrastRatio(RGB(0, 0, 0), RGB(1, 1, 1)), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(RGB(1, 1, 1), RGB(0, 0, 0)), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(RGB::fromHex(0x777777), RGB::fromHex(0x777777)), 1.0, 1e-9);
    // #767676 on white is the classic 4.54:1 grey.
    EXPECT_NEAR(contrastRatio(RGB::fromHex(0x767676), RGB(1, 1, 1)), 4.54, 0.01);
}

// For every theme in effect (system resolved both ways), every place text is drawn and every
// background beneath it, the text reads at 4.5:1 or better.
TEST(ThemeText, EveryTextOfEveryThemeReadsAgainstItsBackground) {
    for (AppTheme chosen : AppTheme::allCases()) {
        for (bool systemDark : {false, true}) {
            const AppTheme look = chosen.resolved(systemDark);
            for (const AmbientPalette& cover : coverPalettes()) {
                const AmbientPalette palette = surfacePalette(look, cover);
                for (TextPlace place : ThemeText::allPlaces) {
                    const RGB ink = ThemeText::text(place, look);
                    const std::vector<RGB> behind = ThemeText::backgrounds(place, look, palette);
                    ASSERT_FALSE(behind.empty());
                    for (const RGB& background : behind) {
                        EXPECT_GE(contrastRatio(ink, background), 4.5)
                            << chosen.rawValue() << (systemDark ? " (dark system)" : " (light system)") << ", "
                            << placeName(place) << ": " << ink.hex() << " on " << background.hex();
                    }
                }
                if (!look.followsCover()) {
                    break; // the cover matters only to the theme that follows it
                }
            }
        }
    }
}

// The light theme's own colours: its content ink is near-black, its chrome stays dark with white
// text, and its cards' captions take the dark ink over their light bodies.
TEST(ThemeText, TheLightThemeDrawsDarkInkOnItsLightSurfacesAndKeepsTheChromeDark) {
    const AppTheme white = AppTheme::white;
    const AmbientPalette palette = *white.softLightPalette();
    EXPECT_EQ(ThemeText::text(TextPlace::surface, white), RGB(0.11, 0.11, 0.11));
    EXPECT_EQ(ThemeText::text(TextPlace::cardCaption, white), RGB(0.11, 0.11, 0.11));
    EXPECT_EQ(ThemeText::text(TextPlace::chrome, white), RGB(1, 1, 1));
    for (const RGB& tone : ThemeText::backgrounds(TextPlace::chrome, white, palette)) {
        EXPECT_LT(tone.luminance(), 0.05) << tone.hex();
    }
    for (const RGB& tone : ThemeText::backgrounds(TextPlace::surface, white, palette)) {
        EXPECT_GT(tone.luminance(), 0.8) << tone.hex();
    }
    EXPECT_EQ(ThemeText::text(TextPlace::cardCaption, AppTheme::black), RGB(1, 1, 1));
}

TEST(ThemeText, MaterialVeils) {
    EXPECT_EQ(ThemeText::materialVeil(true, false), (Veil{RGB(0.97, 0.97, 0.98), 0.55}));
    EXPECT_EQ(ThemeText::materialVeil(true, true), (Veil{RGB(0.97, 0.97, 0.98), 0.38}));
    EXPECT_EQ(ThemeText::materialVeil(false, false), (Veil{RGB(0.12, 0.12, 0.13), 0.45}));
    EXPECT_EQ(ThemeText::materialVeil(false, true), (Veil{RGB(0.12, 0.12, 0.13), 0.28}));
}

TEST(ThemeText, InkAndVeilFollowTheSurfaceFromCreamToNearBlack) {
    for (const RGB surface : {RGB::fromHex(0xF3E9D2), RGB::fromHex(0xFFFFFF), RGB::fromHex(0x9C9C9C),
                              RGB::fromHex(0x5A4A8A), RGB::fromHex(0x101010)}) {
        SCOPED_TRACE(surface.hex());
        EXPECT_GE(contrastRatio(ThemeText::inkOn(surface), surface), 4.5);
        for (const double inkOpacity : {1.0, 0.6}) {
            const double veil = ThemeText::veilUnderWhite(surface, inkOpacity, 4.5);
            const RGB ground(surface.r * (1 - veil), surface.g * (1 - veil), surface.b * (1 - veil));
            const RGB text(inkOpacity + ground.r * (1 - inkOpacity), inkOpacity + ground.g * (1 - inkOpacity),
                           inkOpacity + ground.b * (1 - inkOpacity));
            EXPECT_GE(contrastRatio(text, ground), 4.5) << inkOpacity;
        }
    }
    EXPECT_EQ(ThemeText::inkOn(RGB::fromHex(0xF3E9D2)), ThemeText::ink(true));
    EXPECT_EQ(ThemeText::inkOn(RGB::fromHex(0x202030)), ThemeText::ink(false));
    EXPECT_EQ(ThemeText::veilUnderWhite(RGB::fromHex(0x000000), 1.0, 4.5), 0.0);
}
