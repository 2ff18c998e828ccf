// Tests of AppTheme.
#include "PlayerCore/Style/AppTheme.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

using namespace quarl;

// The tables below are matched to allCases() by index, so this pins the order of the themes as
// well as their texts. Adding or moving a theme means changing both tables at the same position.
TEST(AppTheme, CasesNamesAndSubtitles) {
    const auto all = AppTheme::allCases();
    // Fatal on purpose: the loop indexes both tables by the size of this list, and a longer list
    // would read past their ends.
    ASSERT_EQ(all.size(), 19u);
    EXPECT_EQ(all.front(), AppTheme::system);
    EXPECT_EQ(all.back(), AppTheme::zhuqing);

    const std::vector<std::string> raws = {"system",     "white",    "black",     "followCover", "midnight",
                                           "mistViolet", "celadon",  "duskAmber", "deepSea",     "sakura",
                                           "moss",       "sandGold", "moonGrey",  "inkBlue",     "rouge",
                                           "aurora",     "smoke",    "varel",     "zhuqing"};
    const std::vector<std::string> names = {"默认（跟随系统）",
                                            "白",
                                            "黑",
                                            "跟随封面",
                                            "纯黑夜间",
                                            "雾紫",
                                            "青瓷",
                                            "暮橙",
                                            "深海",
                                            "樱粉",
                                            "苔绿",
                                            "沙金",
                                            "月白",
                                            "黛蓝",
                                            "丹霓",
                                            "极光",
                                            "烟岚",
                                            "瓦蕊",
                                            "朱青"};
    // Equal subtitles collapse in the set, so a final size of 19 proves that no two themes share
    // one.
    std::set<std::string> subtitles;
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].rawValue(), raws[i]);
        EXPECT_EQ(all[i].id(), raws[i]);
        EXPECT_EQ(all[i].name(), names[i]) << raws[i];
        EXPECT_FALSE(all[i].subtitle().empty()) << raws[i];
        subtitles.emplace(all[i].subtitle());
        EXPECT_EQ(AppTheme::fromRawValue(raws[i]), all[i]);
    }
    EXPECT_EQ(subtitles.size(), 19u);
    EXPECT_EQ(AppTheme(AppTheme::system).subtitle(), "系统浅色时用「白」，深色时用「黑」");
    EXPECT_EQ(AppTheme(AppTheme::midnight).subtitle(), "纯黑 #000 底，暗色磨砂晶瓷");
    EXPECT_EQ(AppTheme(AppTheme::zhuqing).subtitle(), "湖青瓷釉与朱砂正红");
    EXPECT_EQ(AppTheme::zhuqingName, AppTheme(AppTheme::zhuqing).name());
}

// Raw values are matched byte for byte, with no trimming or case folding. A near miss gives an
// empty optional, not a default theme.
TEST(AppTheme, ConstructionFromRawValueIsExact) {
    EXPECT_EQ(AppTheme::fromRawValue("varel"), AppTheme::varel);
    for (const char* text : {"Varel", " varel", "varel ", "", "System", "follow_cover"}) {
        EXPECT_FALSE(AppTheme::fromRawValue(text)) << text;
    }
}

// The argument is true for a dark system appearance. Only `system` depends on it: it becomes black
// or white, while an explicit choice such as white stays white even in dark mode.
TEST(AppTheme, ResolvedAgainstTheSystemAppearance) {
    EXPECT_EQ(AppTheme(AppTheme::system).resolved(true), AppTheme::black);
    EXPECT_EQ(AppTheme(AppTheme::system).resolved(false), AppTheme::white);
    EXPECT_EQ(AppTheme(AppTheme::midnight).resolved(false), AppTheme::midnight);
    EXPECT_EQ(AppTheme(AppTheme::white).resolved(true), AppTheme::white);
    for (AppTheme theme : AppTheme::allCases()) {
        if (theme != AppTheme::system) {
            EXPECT_EQ(theme.resolved(true), theme);
            EXPECT_EQ(theme.resolved(false), theme);
        }
    }
}

// Comparing each flag with an equality over all cases checks both directions: true for its own
// theme and false for the other 18. So `black` is not pure black; only `midnight` is.
TEST(AppTheme, DerivedFlagsNameOneCaseEach) {
    for (AppTheme theme : AppTheme::allCases()) {
        EXPECT_EQ(theme.isPureBlack(), theme == AppTheme::midnight) << theme.rawValue();
        EXPECT_EQ(theme.followsCover(), theme == AppTheme::followCover) << theme.rawValue();
        EXPECT_EQ(theme.isLight(), theme == AppTheme::white) << theme.rawValue();
        EXPECT_EQ(theme.isVarel(), theme == AppTheme::varel) << theme.rawValue();
        EXPECT_EQ(theme.isZhuqing(), theme == AppTheme::zhuqing) << theme.rawValue();
    }
    // `system` in light mode is light only through the theme in effect.
    EXPECT_FALSE(AppTheme(AppTheme::system).isLight());
    // Callers that need the real lightness must resolve first: system resolves to white here, and
    // white is the light theme.
    EXPECT_TRUE(AppTheme(AppTheme::system).resolved(false).isLight());
}

// `system` borrows the palettes of `black` without being resolved. `followCover` has no colours of
// its own, so both its optionals are empty and must be checked before they are dereferenced.
TEST(AppTheme, Palettes) {
    const AppTheme system = AppTheme::system;
    const AppTheme black = AppTheme::black;
    const AppTheme cover = AppTheme::followCover;
    EXPECT_EQ(system.palette(), black.palette());
    EXPECT_EQ(system.softLightPalette(), black.softLightPalette());
    EXPECT_FALSE(cover.palette());
    EXPECT_FALSE(cover.softLightPalette());
    for (AppTheme theme : AppTheme::allCases()) {
        EXPECT_EQ(theme.palette().has_value(), theme != AppTheme::followCover) << theme.rawValue();
        EXPECT_EQ(theme.softLightPalette().has_value(), theme != AppTheme::followCover) << theme.rawValue();
    }

    // The order is primary, secondary, tertiary, quarlTint, accent; the expected lists below are
    // read in that order.
    auto hexes = [](const AmbientPalette& p) {
        return std::vector<std::string>{p.primary.hex(), p.secondary.hex(), p.tertiary.hex(),
                                        p.quarlTint.hex(), p.accent.hex()};
    };
    using Hexes = std::vector<std::string>;
    EXPECT_EQ(hexes(*AppTheme(AppTheme::white).palette()),
              (Hexes{"#E6E7EB", "#EFF0F3", "#FAFAFC", "#FFFFFF", "#2C2C30"}));
    EXPECT_EQ(hexes(*black.palette()), (Hexes{"#121214", "#1E1F22", "#34363B", "#9A9BA1", "#F0F0F2"}));
    EXPECT_EQ(hexes(*AppTheme(AppTheme::zhuqing).palette()),
              (Hexes{"#065279", "#177CB0", "#C3272B", "#D6ECF0", "#FF2121"}));
    EXPECT_EQ(hexes(*AppTheme(AppTheme::white).softLightPalette()),
              (Hexes{"#F3F5FA", "#E8EEFA", "#FFF6EB", "#FFFFFF", "#FF6B3D"}));
    EXPECT_EQ(hexes(*AppTheme(AppTheme::varel).softLightPalette()),
              (Hexes{"#161E3C", "#2B58A8", "#FF7B47", "#EEF7F2", "#FFC845"}));
    EXPECT_EQ(hexes(*AppTheme(AppTheme::midnight).softLightPalette()),
              (Hexes{"#000000", "#0B0C12", "#171924", "#9A9AA8", "#E2E4F0"}));
    // Two roles of one palette may share a colour; the uniqueness check further down compares
    // whole palettes only.
    const AmbientPalette deepSea = *AppTheme(AppTheme::deepSea).softLightPalette();
    EXPECT_EQ(deepSea.tertiary, deepSea.accent);
    EXPECT_EQ(deepSea.accent.hex(), "#38BDF8");
    // Exact byte values: every component is an 8-bit value divided by 255.
    EXPECT_EQ(AppTheme(AppTheme::varel).palette()->accent, RGB(0xEB / 255.0, 0xB1 / 255.0, 0x0D / 255.0));

    // Every theme with colours has its own palettes (no accidental copies).
    std::unordered_set<AmbientPalette> seen;
    // `system` is skipped because it repeats the palettes of `black`, and `followCover` because
    // there is nothing to dereference. Both kinds of palette go into one set, so a theme whose
    // soft-light palette equals its normal one would fail as well: 17 themes must give 34
    // different entries.
    for (AppTheme theme : AppTheme::allCases()) {
        if (theme != AppTheme::system && theme != AppTheme::followCover) {
            EXPECT_TRUE(seen.insert(*theme.palette()).second) << theme.rawValue();
            EXPECT_TRUE(seen.insert(*theme.softLightPalette()).second) << theme.rawValue();
        }
    }
}

// Two different covers show that the result is computed from the argument and is not a fixed
// palette. For `celadon` the cover is passed too but has no effect on the result.
TEST(AppTheme, SurfacePaletteFollowsTheCoverOnlyForFollowCover) {
    const AmbientPalette cover = AmbientPalette::fallback;
    const AmbientPalette other{RGB(0.1, 0.2, 0.3), RGB(0.2, 0.3, 0.4), RGB(0.3, 0.4, 0.5), RGB(0.9, 0.9, 0.9),
                               RGB(0.8, 0.6, 0.2)};
    EXPECT_EQ(surfacePalette(AppTheme::followCover, cover), cover.softLight());
    EXPECT_EQ(surfacePalette(AppTheme::followCover, other), other.softLight());
    EXPECT_EQ(surfacePalette(AppTheme::celadon, other), *AppTheme(AppTheme::celadon).softLightPalette());
}

// A theme is stored as a bare string, not an object. Reading is as strict as fromRawValue: an
// unknown string and a value of another type both throw, so a caller loading saved data has to
// handle the exception.
TEST(AppTheme, JsonIsTheRawValue) {
    const nlohmann::json json = AppTheme(AppTheme::mistViolet);
    EXPECT_EQ(json.dump(), "\"mistViolet\"");
    EXPECT_EQ(json.get<AppTheme>(), AppTheme::mistViolet);
    EXPECT_THROW(nlohmann::json("Varel").get<AppTheme>(), nlohmann::json::exception);
    EXPECT_THROW(nlohmann::json(3).get<AppTheme>(), nlohmann::json::exception);
    const auto all = AppTheme::allCases();
    // All 19 themes survive in the set, so hashing and equality keep them apart.
    std::unordered_set<AppTheme> set(all.begin(), all.end());
    EXPECT_EQ(set.size(), 19u);
}

// The free functions toString and fromString must agree with the member raw value, since either
// route may write a text that the other reads.
TEST(AppTheme, TableHasNineteenUniqueRawValuesThatRoundTrip) {
    std::set<std::string> raws;
    for (AppTheme theme : AppTheme::allCases()) {
        const std::string_view text = toString(theme);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text, theme.rawValue());
        raws.emplace(text);
        EXPECT_EQ(fromString<AppTheme>(text), theme) << text;
    }
    // Duplicates would collapse in the set, so this ties the constant to the number of distinct
    // raw values.
    EXPECT_EQ(raws.size(), AppTheme::caseCount);
    EXPECT_EQ(raws.size(), 19u);
}

// Every swatch runs from the top-left corner (0) to the bottom-right one (1) with rising stops; the
// coloured themes take their soft-light palette, the cover's theme the cover's.
TEST(AppTheme, SwatchesSpanTheDiagonal) {
    // A made-up cover palette, so colours taken from it can be told from a theme's own.
    const AmbientPalette other{RGB(0.1, 0.2, 0.3), RGB(0.2, 0.3, 0.4), RGB(0.3, 0.4, 0.5), RGB(0.9, 0.9, 0.9),
                               RGB(0.8, 0.6, 0.2)};
    for (AppTheme theme : AppTheme::allCases()) {
        SCOPED_TRACE(std::string(theme.rawValue()));
        const ThemeSwatch swatch = theme.swatch();
        // For `followCover` the first argument is empty, and the stops then come from the cover
        // given second.
        const auto stops = swatch.stops(theme.softLightPalette(), other);
        // Fatal because front() and back() below need a non-empty list.
        ASSERT_GE(stops.size(), 2u);
        EXPECT_EQ(stops.front().position, 0);
        EXPECT_EQ(stops.back().position, 1);
        for (size_t i = 1; i < stops.size(); ++i) {
            // Strictly rising, so two stops at the same position, which would make a hard edge,
            // are rejected.
            EXPECT_LT(stops[i - 1].position, stops[i].position);
        }
        EXPECT_GT(swatch.gloss, 0);
        EXPECT_LT(swatch.gloss, 0.3);
    }
    using Stops = std::vector<ThemeSwatch::Stop>;
    const AppTheme celadon = AppTheme::celadon;
    const AmbientPalette celadonSoft = *celadon.softLightPalette();
    // With a palette of its own, the theme ignores the cover: two stops, secondary to tertiary.
    EXPECT_EQ(celadon.swatch().stops(celadonSoft, other),
              (Stops{{0, celadonSoft.secondary}, {1, celadonSoft.tertiary}}));
    const AmbientPalette soft = other.softLight();
    // The cover is softened first, as in surfacePalette, and its accent is added as a third stop,
    // which moves the tertiary to the middle at 0.5.
    EXPECT_EQ(AppTheme(AppTheme::followCover).swatch().stops(std::nullopt, other),
              (Stops{{0, soft.secondary}, {0.5, soft.tertiary}, {1, soft.accent}}));
}
