#pragma once
// AppTheme: the 19 window themes, their raw values, names, palettes and swatches.

#include "PlayerCore/Foundation/EnumText.h"
#include "PlayerCore/Style/AmbientPalette.h"
#include "PlayerCore/Style/ThemeSwatch.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quarl {

// One of the 19 themes that colour the window. The raw value is the case name; it is what the
// preference "theme" and the theme order store.
class AppTheme {
public:
    enum Value : uint8_t {
        system, // follows the system appearance: white when light, black when dark
        white,  // the only light theme
        black,
        followCover, // no colours of its own: takes them from the cover shown
        midnight,    // pure black
        mistViolet,
        celadon,
        duskAmber,
        deepSea,
        sakura,
        moss,
        sandGold,
        moonGrey,
        inkBlue,
        rouge,
        aurora,
        smoke,
        varel,
        zhuqing,
    };

    constexpr AppTheme() = default; // system
    constexpr AppTheme(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static constexpr std::size_t caseCount = 19;
    // Every theme in declaration order.
    static constexpr std::array<AppTheme, caseCount> allCases() {
        return {system,    white,   black,  followCover, midnight, mistViolet, celadon,
                duskAmber, deepSea, sakura, moss,        sandGold, moonGrey,   inkBlue,
                rouge,     aurora,  smoke,  varel,       zhuqing};
    }

    // Exact, case-sensitive raw values only; the same as fromString<AppTheme> and toString.
    static std::optional<AppTheme> fromRawValue(std::string_view raw);
    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }

    // Display name and one-line description.
    std::string_view name() const;
    std::string_view subtitle() const;
    // The name of `zhuqing`, for finding that theme by its display name.
    static constexpr std::string_view zhuqingName = "朱青";

    // The colours that stand in for a cover's where the theme's own are wanted; none for followCover.
    // `system` answers with black's palettes.
    std::optional<AmbientPalette> palette() const;
    // The palette the views paint with; none for followCover.
    std::optional<AmbientPalette> softLightPalette() const;
    // How the theme picker paints the theme's swatch.
    ThemeSwatch swatch() const;

    // `system` becomes black when the system is dark and white otherwise; every other theme stays.
    AppTheme resolved(bool systemDark) const;

    bool isPureBlack() const { return value_ == midnight; }
    bool followsCover() const { return value_ == followCover; }
    bool isLight() const { return value_ == white; }
    bool isVarel() const { return value_ == varel; }
    bool isZhuqing() const { return value_ == zhuqing; }

private:
    Value value_ = system;
};

// The raw value ("system", "white" …): the text form, stored by the preferences "theme" and "themeOrder".
std::string_view toString(AppTheme theme);
template <> std::optional<AppTheme> fromString<AppTheme>(std::string_view text);

// The surface palette in effect: the soft-light palette of the theme in effect, or, when that
// theme follows the cover, the soft-light variant of the cover's palette.
AmbientPalette surfacePalette(AppTheme look, const AmbientPalette& coverPalette);

// A theme is written as its raw value; decoding an unknown text throws.
void to_json(nlohmann::json& json, const AppTheme& theme);
void from_json(const nlohmann::json& json, AppTheme& theme);

} // namespace quarl

template <> struct std::hash<quarl::AppTheme> {
    std::size_t operator()(quarl::AppTheme theme) const noexcept {
        return std::hash<std::string_view>{}(theme.rawValue());
    }
};
