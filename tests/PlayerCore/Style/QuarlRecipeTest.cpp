// Tests of QuarlRecipe, QuarlSurfaceVariant, QuarlSurfaceCatalogues and ObsidianChrome.
#include "PlayerCore/Style/QuarlRecipe.h"
#include "PlayerCore/Style/ObsidianChrome.h"
#include "PlayerCore/Style/QuarlFloatingSurface.h"
#include "PlayerCore/Style/QuarlNativeChromeNotUnified.h"
#include "PlayerCore/Style/QuarlSurfaceVariant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quarl;

namespace {

// Lets the tables below leave out the last flag. The three theme flags are neighbouring bools that
// the compiler cannot tell apart, so their order here must stay midnight, light, varel, as in the
// tables.
QuarlRecipe resolve(QuarlSurfaceVariant variant, bool midnight, bool light, bool varel, bool reduce = false) {
    return QuarlRecipe::resolve(variant, midnight, light, varel, reduce);
}

} // namespace

// Checks the recipe for each variant under each theme look, then for flag combinations in which
// two looks compete.
TEST(QuarlRecipe, WithoutReducedTransparency) {
    using V = QuarlSurfaceVariant;
    struct Case {
        // Printed when a row fails, since the flags alone would not show which look was meant.
        const char* what;
        V variant;
        bool midnight, light, varel;
        QuarlRecipe expected; // material, ultraThin, materialOpacity, washWhite, washOpacity, tint, varelBody
    };
    // The recipes are filled by position, so a reordering of QuarlRecipe's fields could shift
    // values without a compile error. Regular is the only variant that does not use the ultra-thin
    // material by itself; varel switches it on there too. In the last row light decides the wash,
    // 0.38 instead of 0.06, while varel still decides the tint, 0.45.
    const Case cases[] = {
        {"regular dark", V::regular, false, false, false, {true, false, 1.0, 1.0, 0.07, 1.4, 0}},
        {"regular white", V::regular, false, true, false, {true, false, 1.0, 1.0, 0.38, 1.4, 0}},
        {"regular midnight", V::regular, true, false, false, {true, false, 0.9, 0.11, 0.72, 0.5, 0}},
        {"regular varel", V::regular, false, false, true, {true, true, 0.92, 1.0, 0.06, 0.45, 1.0}},
        {"clear dark", V::clear, false, false, false, {true, true, 1.0, 1.0, 0.05, 1.4, 0}},
        {"clear white", V::clear, false, true, false, {true, true, 1.0, 1.0, 0.3, 1.4, 0}},
        {"clear midnight", V::clear, true, false, false, {true, true, 0.9, 0.11, 0.72, 0.5, 0}},
        {"clear varel", V::clear, false, false, true, {true, true, 0.82, 1.0, 0.045, 0.45, 0.8}},
        {"floating dark", V::floating, false, false, false, {true, true, 0.52, 1.0, 0.04, 1.4, 0}},
        {"floating white", V::floating, false, true, false, {true, true, 0.52, 1.0, 0.12, 1.4, 0}},
        {"floating midnight", V::floating, true, false, false, {true, true, 0.52, 0.11, 0.18, 0.5, 0}},
        {"floating varel", V::floating, false, false, true, {true, true, 0.48, 1.0, 0.03, 0.45, 0.4}},
        // Flag combinations no theme produces: varel wins the material opacity of regular and clear,
        // midnight wins the wash and the tint; midnight wins over light everywhere.
        {"regular midnight+varel", V::regular, true, false, true, {true, true, 0.92, 0.11, 0.72, 0.5, 1.0}},
        {"clear midnight+varel", V::clear, true, false, true, {true, true, 0.82, 0.11, 0.72, 0.5, 0.8}},
        {"floating midnight+varel", V::floating, true, false, true, {true, true, 0.48, 0.11, 0.18, 0.5, 0.4}},
        {"regular midnight+light", V::regular, true, true, false, {true, false, 0.9, 0.11, 0.72, 0.5, 0}},
        {"floating midnight+light", V::floating, true, true, false, {true, true, 0.52, 0.11, 0.18, 0.5, 0}},
        {"regular light+varel", V::regular, false, true, true, {true, true, 0.92, 1.0, 0.38, 0.45, 1.0}},
    };
    for (const Case& c : cases) {
        // This expectation does not stop the loop, so one run reports every row that differs.
        EXPECT_EQ(resolve(c.variant, c.midnight, c.light, c.varel), c.expected) << c.what;
    }
}

TEST(QuarlRecipe, ReducedTransparencyIgnoresTheVariant) {
    struct Case {
        bool midnight, light, varel;
        QuarlRecipe expected;
    };
    // No row has a material or a varel body; the wash alone covers the background, at 0.82 or
    // more. Midnight decides first with 0.88, then light with 0.9, then varel with 0.82. The tint
    // follows midnight, then varel: light with varel keeps the 0.9 wash but takes the 0.7 tint.
    const Case cases[] = {
        {false, false, false, {false, false, 0, 1.0, 0.86, 1.6, 0}},
        {true, false, false, {false, false, 0, 0.11, 0.88, 0.8, 0}},
        {false, true, false, {false, false, 0, 1.0, 0.9, 1.6, 0}},
        {false, false, true, {false, false, 0, 1.0, 0.82, 0.7, 0}},
        {true, true, true, {false, false, 0, 0.11, 0.88, 0.8, 0}},
        {false, true, true, {false, false, 0, 1.0, 0.9, 0.7, 0}},
    };
    for (const Case& c : cases) {
        // Each row must hold for every variant, so a branch on the variant that slips in ahead of
        // the reduced case shows up here.
        for (QuarlSurfaceVariant variant : QuarlSurfaceVariant::allCases()) {
            EXPECT_EQ(resolve(variant, c.midnight, c.light, c.varel, true), c.expected)
                << toString(variant) << " " << c.midnight << c.light << c.varel;
        }
    }
}

TEST(QuarlSurfaceVariant, RawValues) {
    std::vector<std::string> raws;
    for (QuarlSurfaceVariant variant : QuarlSurfaceVariant::allCases()) {
        // Collecting the names in the order of allCases lets the one comparison after the loop
        // check the spelling, the order and the number of cases together.
        raws.emplace_back(toString(variant));
        EXPECT_EQ(fromString<QuarlSurfaceVariant>(toString(variant)), variant);
    }
    EXPECT_EQ(raws, (std::vector<std::string>{"regular", "clear", "floating"}));
    EXPECT_EQ(fromString<QuarlSurfaceVariant>("floating"), QuarlSurfaceVariant::floating);
    // Parsing needs the exact text: other capitals, a leading space, a shortened name and an empty
    // string all give no value, and none falls back to a default variant.
    for (const char* text : {"Floating", "FLOATING", "", " floating", "float"}) {
        EXPECT_FALSE(fromString<QuarlSurfaceVariant>(text)) << text;
    }
    // The standard does not promise different hashes for different values. This test asks for it
    // with these two, so a hash that returns one constant fails.
    EXPECT_NE(std::hash<QuarlSurfaceVariant>{}(QuarlSurfaceVariant::clear),
              std::hash<QuarlSurfaceVariant>{}(QuarlSurfaceVariant::regular));
}

TEST(QuarlSurfaceCatalogues, ListTheirCasesInOrder) {
    std::vector<std::string> floating;
    // Each surface must survive the trip to text and back, which also shows that no two cases
    // share a name.
    for (QuarlFloatingSurface surface : QuarlFloatingSurface::allCases()) {
        floating.emplace_back(toString(surface));
        EXPECT_EQ(fromString<QuarlFloatingSurface>(toString(surface)), surface);
    }
    EXPECT_EQ(floating,
              (std::vector<std::string>{"hud", "themePopover", "equalizerSavePopover", "loopEditor",
                                        "speedPitchPanel", "subtitleSearchPanel", "autoEqPanel",
                                        "shortcutsOverlay", "dropOverlayPrompt", "asrProgressCapsule"}));
    // Differs from the first name only in capitals, so it must not be found.
    EXPECT_FALSE(fromString<QuarlFloatingSurface>("HUD"));

    std::vector<std::string> native;
    for (QuarlNativeChromeNotUnified chrome : QuarlNativeChromeNotUnified::allCases()) {
        native.emplace_back(toString(chrome));
        EXPECT_EQ(fromString<QuarlNativeChromeNotUnified>(toString(chrome)), chrome);
    }
    EXPECT_EQ(native, (std::vector<std::string>{"aspectRatioMenu", "trackMenu", "outputDeviceMenu",
                                                "contextMenus", "openPanel", "alerts"}));
    // An empty string must give no value instead of the first case.
    EXPECT_FALSE(fromString<QuarlNativeChromeNotUnified>(""));
}

TEST(ObsidianChrome, Constants) {
    EXPECT_EQ(ObsidianChrome::fill.hex(), "#121018");
    EXPECT_EQ(ObsidianChrome::text.hex(), "#F5F6FA");
    // The hex text above would hide a small rounding difference; this compares the channels
    // themselves.
    EXPECT_EQ(ObsidianChrome::fill, RGB::fromHex(0x121018));
    EXPECT_EQ(ObsidianChrome::text, RGB::fromHex(0xF5F6FA));
    // The same flag drives both functions: true gives the denser fill of 0.96 without a material,
    // false the thinner 0.82 with one. If only one of them changes, a thin fill could end up with
    // no material behind it.
    EXPECT_EQ(ObsidianChrome::fillOpacity(true), 0.96);
    EXPECT_EQ(ObsidianChrome::fillOpacity(false), 0.82);
    EXPECT_FALSE(ObsidianChrome::usesMaterial(true));
    EXPECT_TRUE(ObsidianChrome::usesMaterial(false));
}
