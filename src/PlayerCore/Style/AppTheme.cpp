#include "PlayerCore/Style/AppTheme.h"

namespace quarl {

namespace {

constexpr AmbientPalette palette(uint32_t primary, uint32_t secondary, uint32_t tertiary, uint32_t tint,
                                 uint32_t accent) {
    return AmbientPalette{RGB::fromHex(primary), RGB::fromHex(secondary), RGB::fromHex(tertiary),
                          RGB::fromHex(tint), RGB::fromHex(accent)};
}

// The fixed palettes of the themes with colours of their own (`system` and `followCover` excluded).
std::optional<AmbientPalette> ambientPaletteOf(AppTheme::Value theme) {
    switch (theme) {
    case AppTheme::white:
        return palette(0xE6E7EB, 0xEFF0F3, 0xFAFAFC, 0xFFFFFF, 0x2C2C30);
    case AppTheme::black:
        return palette(0x121214, 0x1E1F22, 0x34363B, 0x9A9BA1, 0xF0F0F2);
    case AppTheme::midnight:
        return palette(0x000000, 0x0B0B0F, 0x17171D, 0x9A9AA8, 0xD8D8E4);
    case AppTheme::mistViolet:
        return palette(0x2C2846, 0x544C86, 0x9184C0, 0xC9C2EA, 0xC6BAFA);
    case AppTheme::celadon:
        return palette(0x1F3532, 0x3E6560, 0x86AFA6, 0xC4DDD6, 0xA9D9CC);
    case AppTheme::duskAmber:
        return palette(0x3A2622, 0x7A4E3E, 0xC49278, 0xEBD0C0, 0xF0B795);
    case AppTheme::deepSea:
        return palette(0x0F1E30, 0x23466A, 0x5F8FB6, 0xB6CDE2, 0x9CC6EC);
    case AppTheme::sakura:
        return palette(0x3A2730, 0x7A5262, 0xC7A0AE, 0xEED7DE, 0xF2B9CB);
    case AppTheme::moss:
        return palette(0x1E2A1E, 0x45583E, 0x93A784, 0xD0DCC4, 0xC2D9A6);
    case AppTheme::sandGold:
        return palette(0x302A20, 0x6A5C42, 0xB9A47C, 0xE8DCC2, 0xE9CF97);
    case AppTheme::moonGrey:
        return palette(0x2A2E36, 0x575F6E, 0xA3ACBC, 0xDDE2EA, 0xE2E8F4);
    case AppTheme::inkBlue:
        return palette(0x1A2133, 0x384765, 0x7887A8, 0xC3CBDE, 0xA8B8E6);
    case AppTheme::rouge:
        return palette(0x341C24, 0x6E3A48, 0xB27886, 0xE7CBD2, 0xEDA3B4);
    case AppTheme::aurora:
        return palette(0x0F2226, 0x1F5452, 0x5FA89A, 0xBFE3DA, 0x8EE6CF);
    case AppTheme::smoke:
        return palette(0x26282A, 0x4E5254, 0x969B9D, 0xD6D9DA, 0xD2D8DC);
    case AppTheme::varel:
        return palette(0x1C223B, 0x3B4160, 0x2775B6, 0xEEF7F2, 0xEBB10D);
    case AppTheme::zhuqing:
        return palette(0x065279, 0x177CB0, 0xC3272B, 0xD6ECF0, 0xFF2121);
    case AppTheme::system:
    case AppTheme::followCover:
        break;
    }
    return std::nullopt;
}

std::optional<AmbientPalette> softLightPaletteOf(AppTheme::Value theme) {
    switch (theme) {
    case AppTheme::white:
        return palette(0xF3F5FA, 0xE8EEFA, 0xFFF6EB, 0xFFFFFF, 0xFF6B3D);
    case AppTheme::black:
        return palette(0x0D0F17, 0x1A2136, 0x2B3758, 0xB8C4E0, 0xF0F3FA);
    case AppTheme::midnight:
        return palette(0x000000, 0x0B0C12, 0x171924, 0x9A9AA8, 0xE2E4F0);
    case AppTheme::mistViolet:
        return palette(0x1E1138, 0x7C3AED, 0xD8B4FE, 0xEDE5FF, 0xC084FC);
    case AppTheme::celadon:
        return palette(0x102B2A, 0x2DD4BF, 0xCCFBF1, 0xDDFBF4, 0x5EEAD4);
    case AppTheme::duskAmber:
        return palette(0x2C1208, 0xF97316, 0xFDBA74, 0xFFECD9, 0xFB923C);
    case AppTheme::deepSea:
        return palette(0x071D34, 0x0369A1, 0x38BDF8, 0xD0EEFC, 0x38BDF8);
    case AppTheme::sakura:
        return palette(0x361829, 0xF472B6, 0xFFD6E8, 0xFDE8F2, 0xFBCFE8);
    case AppTheme::moss:
        return palette(0x132612, 0x2F8F2A, 0xA3E635, 0xE1F7D5, 0xBEF264);
    case AppTheme::sandGold:
        return palette(0x2A1F0A, 0xD99B06, 0xFEF08A, 0xFEF6D2, 0xFDE047);
    case AppTheme::moonGrey:
        return palette(0x1B2230, 0x7E97BA, 0xE4EEFB, 0xECF2FA, 0xDCE8F8);
    case AppTheme::inkBlue:
        return palette(0x09112E, 0x1E3A8A, 0x4F46E5, 0xD9E0FA, 0x818CF8);
    case AppTheme::rouge:
        return palette(0x2B0812, 0x881337, 0xE11D48, 0xF8D5DF, 0xFB7185);
    case AppTheme::aurora:
        return palette(0x0A1F2B, 0x00E5A0, 0x9333EA, 0xD5FBF0, 0x34D399);
    case AppTheme::smoke:
        return palette(0x231A15, 0x9B7356, 0xE2C4AA, 0xEFE4DA, 0xE6CBB5);
    case AppTheme::varel:
        return palette(0x161E3C, 0x2B58A8, 0xFF7B47, 0xEEF7F2, 0xFFC845);
    case AppTheme::zhuqing:
        return palette(0x0E2430, 0x0EA5B7, 0xE83B35, 0xE2F4F6, 0xFF6B57);
    case AppTheme::system:
    case AppTheme::followCover:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<AppTheme> AppTheme::fromRawValue(std::string_view raw) {
    for (AppTheme theme : allCases()) {
        if (theme.rawValue() == raw) {
            return theme;
        }
    }
    return std::nullopt;
}

std::string_view AppTheme::rawValue() const {
    switch (value_) {
    case system:
        return "system";
    case white:
        return "white";
    case black:
        return "black";
    case followCover:
        return "followCover";
    case midnight:
        return "midnight";
    case mistViolet:
        return "mistViolet";
    case celadon:
        return "celadon";
    case duskAmber:
        return "duskAmber";
    case deepSea:
        return "deepSea";
    case sakura:
        return "sakura";
    case moss:
        return "moss";
    case sandGold:
        return "sandGold";
    case moonGrey:
        return "moonGrey";
    case inkBlue:
        return "inkBlue";
    case rouge:
        return "rouge";
    case aurora:
        return "aurora";
    case smoke:
        return "smoke";
    case varel:
        return "varel";
    case zhuqing:
        return "zhuqing";
    }
    return "system";
}

std::string_view AppTheme::name() const {
    switch (value_) {
    case system:
        return "默认（跟随系统）";
    case white:
        return "白";
    case black:
        return "黑";
    case followCover:
        return "跟随封面";
    case midnight:
        return "纯黑夜间";
    case mistViolet:
        return "雾紫";
    case celadon:
        return "青瓷";
    case duskAmber:
        return "暮橙";
    case deepSea:
        return "深海";
    case sakura:
        return "樱粉";
    case moss:
        return "苔绿";
    case sandGold:
        return "沙金";
    case moonGrey:
        return "月白";
    case inkBlue:
        return "黛蓝";
    case rouge:
        return "丹霓";
    case aurora:
        return "极光";
    case smoke:
        return "烟岚";
    case varel:
        return "瓦蕊";
    case zhuqing:
        return "朱青";
    }
    return {};
}

std::string_view AppTheme::subtitle() const {
    switch (value_) {
    case system:
        return "系统浅色时用「白」，深色时用「黑」";
    case white:
        return "干净的中性浅色";
    case black:
        return "干净的中性深色";
    case followCover:
        return "背景取当前封面的主色";
    case midnight:
        return "纯黑 #000 底，暗色磨砂晶瓷";
    case mistViolet:
        return "电光紫罗兰与淡雅丁香";
    case celadon:
        return "宋瓷天青与冰玉浅碧";
    case duskAmber:
        return "落日炽橙与暖杏余晖";
    case deepSea:
        return "深海蔚蓝与晴空湛蓝";
    case sakura:
        return "樱花浅粉与晨雾奶桃";
    case moss:
        return "森林翠绿与嫩芽青苔";
    case sandGold:
        return "蜂蜜暖金与柔光香槟";
    case moonGrey:
        return "皎洁银白与珍珠冷灰";
    case inkBlue:
        return "午夜藏青与皇家群青";
    case rouge:
        return "丝绒酒红与勃艮第红";
    case aurora:
        return "霓虹极光翠与极夜紫";
    case smoke:
        return "暖灰褐岚与暮雾浅褐";
    case varel:
        return "深邃瓦蕊蓝与暖阳流金";
    case zhuqing:
        return "湖青瓷釉与朱砂正红";
    }
    return {};
}

std::optional<AmbientPalette> AppTheme::palette() const {
    return ambientPaletteOf(value_ == system ? black : value_);
}

std::optional<AmbientPalette> AppTheme::softLightPalette() const {
    return softLightPaletteOf(value_ == system ? black : value_);
}

AppTheme AppTheme::resolved(bool systemDark) const {
    if (value_ == system) {
        return systemDark ? black : white;
    }
    return *this;
}

AmbientPalette surfacePalette(AppTheme look, const AmbientPalette& coverPalette) {
    if (auto own = look.softLightPalette()) {
        return *own;
    }
    return coverPalette.softLight();
}

void to_json(nlohmann::json& json, const AppTheme& theme) {
    json = std::string(theme.rawValue());
}

void from_json(const nlohmann::json& json, AppTheme& theme) {
    const auto parsed = AppTheme::fromRawValue(json.get<std::string>());
    if (!parsed) {
        throw nlohmann::json::other_error::create(501, "unknown theme", &json);
    }
    theme = *parsed;
}

} // namespace quarl
