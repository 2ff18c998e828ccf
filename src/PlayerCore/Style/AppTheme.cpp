// AppTheme: the table of the 19 themes (raw value, name, subtitle, palettes, swatch) that every accessor
// reads.
#include "PlayerCore/Style/AppTheme.h"

#include "PlayerCore/Foundation/EnumText.h"

#include <nlohmann/json.hpp>

namespace quarl {

namespace {

// Keeps all that is known about each theme in one constexpr table and answers every question from
// it. A theme value reaches its row by position through rowOf; a text reaches it by a scan in
// fromString, which JSON decoding also ends in. Names, raw values and swatches come from the
// theme's own row, while colours pass through paletteRowOf, which lends `system` the colours of
// black. surfacePalette then joins the table with the palette of the current cover. Row order
// therefore matters, and a compile-time check holds it to the enum.
constexpr AmbientPalette palette(uint32_t primary, uint32_t secondary, uint32_t tertiary, uint32_t tint,
                                 uint32_t accent) {
    return AmbientPalette{RGB::fromHex(primary), RGB::fromHex(secondary), RGB::fromHex(tertiary),
                          RGB::fromHex(tint), RGB::fromHex(accent)};
}

// The picker's swatches: most show their soft-light palette under the usual gloss.
constexpr ThemeSwatch paletteSwatch{};
// The system theme's swatch is split into a light and a dark half.
constexpr ThemeSwatch systemSwatch{ThemeSwatch::Source::own,
                                   {ThemeSwatch::Stop{0, RGB(0.97, 0.97, 0.97)},
                                    ThemeSwatch::Stop{0.485, RGB(0.92, 0.92, 0.92)},
                                    ThemeSwatch::Stop{0.515, RGB(0.14, 0.14, 0.14)},
                                    ThemeSwatch::Stop{1, RGB(0.07, 0.07, 0.07)}},
                                   4,
                                   0.14};
// Has no stops of its own, hence the empty list and the count of 0.
constexpr ThemeSwatch coverSwatch{ThemeSwatch::Source::cover, {}, 0, 0.14};

// One theme: its raw value, display name, one-line description, the palette that stands in for a
// cover's, the palette the views paint with and its swatch in the picker. `system` and `followCover`
// have no colours of their own (`system` borrows black's, see paletteRowOf).
struct ThemeRow {
    // Lookups by value go by position and don't read this field; it serves the order check and is
    // what fromString hands back.
    AppTheme::Value theme;
    // Written to JSON and matched exactly on reading, so changing one makes from_json throw on
    // values stored under the old text. Must be unique, since the scan stops at the first match.
    std::string_view rawValue;
    std::string_view name;
    std::string_view subtitle;
    // Left empty in two rows, but only the one of `followCover` shows to callers, because
    // palette() reads black's row for `system`.
    std::optional<AmbientPalette> palette;
    // An empty value here is what makes surfacePalette turn to the cover.
    std::optional<AmbientPalette> softLightPalette;
    // Rows that end after their palettes take this default, so only themes with a special swatch
    // name one.
    ThemeSwatch swatch = paletteSwatch;
};

// One row per theme, in declaration order.
constexpr std::array<ThemeRow, AppTheme::caseCount> themeRows{{
    {AppTheme::system, "system", "默认（跟随系统）", "系统浅色时用「白」，深色时用「黑」", std::nullopt,
     std::nullopt, systemSwatch},
    {AppTheme::white, "white", "白", "干净的中性浅色",
     palette(0xE6E7EB, 0xEFF0F3, 0xFAFAFC, 0xFFFFFF, 0x2C2C30),
     palette(0xF3F5FA, 0xE8EEFA, 0xFFF6EB, 0xFFFFFF, 0xFF6B3D),
     ThemeSwatch::evenly(RGB::fromHex(0xFFFFFF), RGB::fromHex(0xE2E8F0), 0.24)},
    {AppTheme::black, "black", "黑", "干净的中性深色",
     palette(0x121214, 0x1E1F22, 0x34363B, 0x9A9BA1, 0xF0F0F2),
     palette(0x0D0F17, 0x1A2136, 0x2B3758, 0xB8C4E0, 0xF0F3FA),
     ThemeSwatch::evenly(RGB::fromHex(0x3D424F), RGB::fromHex(0x15171E))},
    {AppTheme::followCover, "followCover", "跟随封面", "背景取当前封面的主色", std::nullopt, std::nullopt,
     coverSwatch},
    {AppTheme::midnight, "midnight", "纯黑夜间", "纯黑 #000 底，暗色磨砂晶瓷",
     palette(0x000000, 0x0B0B0F, 0x17171D, 0x9A9AA8, 0xD8D8E4),
     palette(0x000000, 0x0B0C12, 0x171924, 0x9A9AA8, 0xE2E4F0),
     ThemeSwatch::evenly(RGB::fromHex(0x1A1A20), RGB::fromHex(0x000000), 0.18)},
    {AppTheme::mistViolet, "mistViolet", "雾紫", "电光紫罗兰与淡雅丁香",
     palette(0x2C2846, 0x544C86, 0x9184C0, 0xC9C2EA, 0xC6BAFA),
     palette(0x1E1138, 0x7C3AED, 0xD8B4FE, 0xEDE5FF, 0xC084FC)},
    {AppTheme::celadon, "celadon", "青瓷", "宋瓷天青与冰玉浅碧",
     palette(0x1F3532, 0x3E6560, 0x86AFA6, 0xC4DDD6, 0xA9D9CC),
     palette(0x102B2A, 0x2DD4BF, 0xCCFBF1, 0xDDFBF4, 0x5EEAD4)},
    {AppTheme::duskAmber, "duskAmber", "暮橙", "落日炽橙与暖杏余晖",
     palette(0x3A2622, 0x7A4E3E, 0xC49278, 0xEBD0C0, 0xF0B795),
     palette(0x2C1208, 0xF97316, 0xFDBA74, 0xFFECD9, 0xFB923C)},
    {AppTheme::deepSea, "deepSea", "深海", "深海蔚蓝与晴空湛蓝",
     palette(0x0F1E30, 0x23466A, 0x5F8FB6, 0xB6CDE2, 0x9CC6EC),
     palette(0x071D34, 0x0369A1, 0x38BDF8, 0xD0EEFC, 0x38BDF8)},
    {AppTheme::sakura, "sakura", "樱粉", "樱花浅粉与晨雾奶桃",
     palette(0x3A2730, 0x7A5262, 0xC7A0AE, 0xEED7DE, 0xF2B9CB),
     palette(0x361829, 0xF472B6, 0xFFD6E8, 0xFDE8F2, 0xFBCFE8)},
    {AppTheme::moss, "moss", "苔绿", "森林翠绿与嫩芽青苔",
     palette(0x1E2A1E, 0x45583E, 0x93A784, 0xD0DCC4, 0xC2D9A6),
     palette(0x132612, 0x2F8F2A, 0xA3E635, 0xE1F7D5, 0xBEF264)},
    {AppTheme::sandGold, "sandGold", "沙金", "蜂蜜暖金与柔光香槟",
     palette(0x302A20, 0x6A5C42, 0xB9A47C, 0xE8DCC2, 0xE9CF97),
     palette(0x2A1F0A, 0xD99B06, 0xFEF08A, 0xFEF6D2, 0xFDE047)},
    {AppTheme::moonGrey, "moonGrey", "月白", "皎洁银白与珍珠冷灰",
     palette(0x2A2E36, 0x575F6E, 0xA3ACBC, 0xDDE2EA, 0xE2E8F4),
     palette(0x1B2230, 0x7E97BA, 0xE4EEFB, 0xECF2FA, 0xDCE8F8)},
    {AppTheme::inkBlue, "inkBlue", "黛蓝", "午夜藏青与皇家群青",
     palette(0x1A2133, 0x384765, 0x7887A8, 0xC3CBDE, 0xA8B8E6),
     palette(0x09112E, 0x1E3A8A, 0x4F46E5, 0xD9E0FA, 0x818CF8)},
    {AppTheme::rouge, "rouge", "丹霓", "丝绒酒红与勃艮第红",
     palette(0x341C24, 0x6E3A48, 0xB27886, 0xE7CBD2, 0xEDA3B4),
     palette(0x2B0812, 0x881337, 0xE11D48, 0xF8D5DF, 0xFB7185)},
    {AppTheme::aurora, "aurora", "极光", "霓虹极光翠与极夜紫",
     palette(0x0F2226, 0x1F5452, 0x5FA89A, 0xBFE3DA, 0x8EE6CF),
     palette(0x0A1F2B, 0x00E5A0, 0x9333EA, 0xD5FBF0, 0x34D399)},
    {AppTheme::smoke, "smoke", "烟岚", "暖灰褐岚与暮雾浅褐",
     palette(0x26282A, 0x4E5254, 0x969B9D, 0xD6D9DA, 0xD2D8DC),
     palette(0x231A15, 0x9B7356, 0xE2C4AA, 0xEFE4DA, 0xE6CBB5)},
    {AppTheme::varel, "varel", "瓦蕊", "深邃瓦蕊蓝与暖阳流金",
     palette(0x1C223B, 0x3B4160, 0x2775B6, 0xEEF7F2, 0xEBB10D),
     palette(0x161E3C, 0x2B58A8, 0xFF7B47, 0xEEF7F2, 0xFFC845)},
    {AppTheme::zhuqing, "zhuqing", "朱青", "湖青瓷釉与朱砂正红",
     palette(0x065279, 0x177CB0, 0xC3272B, 0xD6ECF0, 0xFF2121),
     palette(0x0E2430, 0x0EA5B7, 0xE83B35, 0xE2F4F6, 0xFF6B57)},
}};

// The enum value is the index as it stands: midnight is 4 and gets the fifth row. The value must
// be a declared enumerator.
const ThemeRow& rowOf(AppTheme::Value theme) {
    return themeRows[static_cast<std::size_t>(theme)];
}

// The row whose colours a theme uses: `system` answers with black's.
const ThemeRow& paletteRowOf(AppTheme::Value theme) {
    // `followCover` isn't redirected, so its empty palettes reach the caller as "no colours of its
    // own".
    return rowOf(theme == AppTheme::system ? AppTheme::black : theme);
}

// Guards the indexing in rowOf. With the rows of white and black swapped, row 1 would hold value 2
// and the check fails. A forgotten row is caught too: the array keeps its 19 elements, and the
// zeroed last one holds `system` at index 18. A new theme needs an enumerator, a row, an entry in
// allCases and a higher caseCount.
constexpr bool rowsAreInDeclarationOrder() {
    for (std::size_t i = 0; i < themeRows.size(); ++i) {
        if (static_cast<std::size_t>(themeRows[i].theme) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rowsAreInDeclarationOrder(), "one row per theme, in declaration order");

} // namespace

// The view points at a string literal in the table, so it stays valid for the whole run of the
// program.
std::string_view toString(AppTheme theme) {
    return rowOf(theme).rawValue;
}

// Scans the rows in order; an empty, unknown or differently cased text, such as "White", matches
// none and gives nullopt.
template <> std::optional<AppTheme> fromString<AppTheme>(std::string_view text) {
    for (const ThemeRow& row : themeRows) {
        if (row.rawValue == text) {
            return AppTheme(row.theme);
        }
    }
    return std::nullopt;
}

std::optional<AppTheme> AppTheme::fromRawValue(std::string_view raw) {
    return fromString<AppTheme>(raw);
}

std::string_view AppTheme::rawValue() const {
    return rowOf(value_).rawValue;
}

std::string_view AppTheme::name() const {
    return rowOf(value_).name;
}

std::string_view AppTheme::subtitle() const {
    return rowOf(value_).subtitle;
}

// For `system` this is black's palette whatever the system appearance; call resolved() first where
// light and dark must differ.
std::optional<AmbientPalette> AppTheme::palette() const {
    return paletteRowOf(value_).palette;
}

std::optional<AmbientPalette> AppTheme::softLightPalette() const {
    return paletteRowOf(value_).softLightPalette;
}

// Reads the theme's own row, not paletteRowOf, so that `system` shows its split light and dark
// swatch instead of black's.
ThemeSwatch AppTheme::swatch() const {
    return rowOf(value_).swatch;
}

// The result is never `system`, so resolving a second time changes nothing.
AppTheme AppTheme::resolved(bool systemDark) const {
    if (value_ == system) {
        return systemDark ? black : white;
    }
    return *this;
}

// Expects `look` to have gone through resolved(): an unresolved `system` has a palette here,
// black's, and would paint dark on a light system too.
AmbientPalette surfacePalette(AppTheme look, const AmbientPalette& coverPalette) {
    if (auto own = look.softLightPalette()) {
        return *own;
    }
    // Reached by `followCover` alone, the one theme whose soft-light lookup comes back empty.
    return coverPalette.softLight();
}

void to_json(nlohmann::json& json, const AppTheme& theme) {
    json = std::string(theme.rawValue());
}

void from_json(const nlohmann::json& json, AppTheme& theme) {
    // A JSON value that isn't a string already throws a type error in get, before the lookup.
    const auto parsed = AppTheme::fromRawValue(json.get<std::string>());
    if (!parsed) {
        throw nlohmann::json::other_error::create(501, "unknown theme", &json);
    }
    // Assigned only after a successful lookup, so a throw leaves the caller's theme as it was.
    theme = *parsed;
}

} // namespace quarl
