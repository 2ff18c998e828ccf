// DefaultCoverStyle: the eighteen styles of generated default covers.
#include "PlayerCore/Covers/DefaultCoverStyle.h"

#include "PlayerCore/Foundation/Fnv1a64.h"
#include "PlayerCore/Foundation/SplitMix64.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace quarl {

namespace coverstyle {

// Converts cover styles to and from integers and case names, gives them display names, and picks a
// style for each seed of a list. A seed's preference is a shuffle of the table built here, driven
// by a generator started from a hash of the seed, so equal seeds give equal orders. assign walks
// the list and compares each choice with the one before it. JSON holds the integer, and reading it
// passes through the range check of fromRawValue.
const std::array<DefaultCoverStyle, count>& allCases() {
    static const std::array<DefaultCoverStyle, count> all = [] {
        std::array<DefaultCoverStyle, count> styles{};
        for (int i = 0; i < count; ++i) {
            styles[static_cast<std::size_t>(i)] = static_cast<DefaultCoverStyle>(i);
        }
        return styles;
    }();
    return all;
}

// The check runs on the 64-bit value, before the cast narrows it, so 4294967296 cannot turn into
// style 0. 17 gives checkerWarp; 18 and -1 give nullopt.
std::optional<DefaultCoverStyle> fromRawValue(int64_t raw) {
    if (raw < 0 || raw >= count) {
        return std::nullopt;
    }
    return static_cast<DefaultCoverStyle>(raw);
}

std::string_view name(DefaultCoverStyle style) {
    switch (style) {
    case DefaultCoverStyle::softQuarl:
        return "柔光晶瓷";
    case DefaultCoverStyle::mesh:
        return "流光";
    case DefaultCoverStyle::bauhaus:
        return "几何";
    case DefaultCoverStyle::contour:
        return "等高线";
    case DefaultCoverStyle::bokeh:
        return "光斑";
    case DefaultCoverStyle::fluted:
        return "棱镜";
    case DefaultCoverStyle::grain:
        return "颗粒";
    case DefaultCoverStyle::orbit:
        return "轨道";
    case DefaultCoverStyle::swiss:
        return "网格";
    case DefaultCoverStyle::monogram:
        return "字标";
    case DefaultCoverStyle::vinyl:
        return "黑胶";
    case DefaultCoverStyle::wave:
        return "声波";
    case DefaultCoverStyle::stainedQuarl:
        return "瓦蕊花窗";
    case DefaultCoverStyle::retroSun:
        return "落日";
    case DefaultCoverStyle::memphis:
        return "孟菲斯";
    case DefaultCoverStyle::ripple:
        return "涟漪";
    case DefaultCoverStyle::prismBurst:
        return "万花棱光";
    case DefaultCoverStyle::checkerWarp:
        return "迷幻棋盘";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

bool isLight(DefaultCoverStyle style, const DefaultCoverSpec& spec) {
    switch (style) {
    case DefaultCoverStyle::bauhaus:
        return true;
    // For these five the hash decides, so one style can be light for one seed and dark for
    // another.
    case DefaultCoverStyle::orbit:
    case DefaultCoverStyle::swiss:
    case DefaultCoverStyle::monogram:
    case DefaultCoverStyle::memphis:
    case DefaultCoverStyle::checkerWarp:
        return lightFlag(spec);
    default:
        return false;
    }
}

std::array<DefaultCoverStyle, count> preference(std::string_view seed) {
    // The prefix is part of the hashed text, so changing it would reorder the styles of existing
    // seeds.
    std::string text = "style|";
    text += seed;
    SplitMix64 rng(fnv1a64(text));
    std::array<DefaultCoverStyle, count> order = allCases();
    // Fisher–Yates from the back: j lies in 0 … e, so place e is settled after its step and the
    // result stays a permutation. If the first draw were 40, 40 % 18 = 4 would swap places 17 and
    // 4. Each step uses one draw, even when nothing moves.
    for (uint64_t e = count - 1; e >= 1; --e) {
        const uint64_t j = rng.next() % (e + 1);
        if (j != e) {
            std::swap(order[e], order[j]);
        }
    }
    return order;
}

std::vector<DefaultCoverStyle> assign(const std::vector<std::string>& seeds) {
    std::vector<DefaultCoverStyle> styles;
    styles.reserve(seeds.size());
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        // Only neighbours are compared: the same seed further down the list may get another style,
        // because its predecessor there differs.
        if (i > 0 && seeds[i] == seeds[i - 1]) {
            styles.push_back(styles.back());
            continue;
        }
        const auto order = preference(seeds[i]);
        DefaultCoverStyle chosen = order.front();
        if (i > 0) {
            // This ends by the second candidate, since the order holds each style once and only
            // one style is excluded.
            for (DefaultCoverStyle candidate : order) {
                if (candidate != styles.back()) {
                    chosen = candidate;
                    break;
                }
            }
        }
        styles.push_back(chosen);
    }
    return styles;
}

} // namespace coverstyle

namespace {

// Both toString and fromString read this table, so a new style needs a row here besides its case
// in name.
constexpr std::array<EnumText<DefaultCoverStyle>, coverstyle::count> caseNames{{
    {DefaultCoverStyle::softQuarl, "softQuarl"},       {DefaultCoverStyle::mesh, "mesh"},
    {DefaultCoverStyle::bauhaus, "bauhaus"},           {DefaultCoverStyle::contour, "contour"},
    {DefaultCoverStyle::bokeh, "bokeh"},               {DefaultCoverStyle::fluted, "fluted"},
    {DefaultCoverStyle::grain, "grain"},               {DefaultCoverStyle::orbit, "orbit"},
    {DefaultCoverStyle::swiss, "swiss"},               {DefaultCoverStyle::monogram, "monogram"},
    {DefaultCoverStyle::vinyl, "vinyl"},               {DefaultCoverStyle::wave, "wave"},
    {DefaultCoverStyle::stainedQuarl, "stainedQuarl"}, {DefaultCoverStyle::retroSun, "retroSun"},
    {DefaultCoverStyle::memphis, "memphis"},           {DefaultCoverStyle::ripple, "ripple"},
    {DefaultCoverStyle::prismBurst, "prismBurst"},     {DefaultCoverStyle::checkerWarp, "checkerWarp"},
}};

} // namespace

std::string_view toString(DefaultCoverStyle style) {
    return textIn(caseNames, style);
}

template <> std::optional<DefaultCoverStyle> fromString<DefaultCoverStyle>(std::string_view text) {
    return valueIn(caseNames, text);
}

void to_json(nlohmann::json& json, DefaultCoverStyle style) {
    json = coverstyle::rawValue(style);
}

void from_json(const nlohmann::json& json, DefaultCoverStyle& style) {
    // Without this check get would cut 3.7 down to 3 and accept it.
    if (!json.is_number_integer()) {
        throw nlohmann::json::type_error::create(302, "a cover style is an integer", &json);
    }
    const auto value = coverstyle::fromRawValue(json.get<int64_t>());
    if (!value) {
        throw nlohmann::json::out_of_range::create(406, "unknown cover style", &json);
    }
    // Assigned only after both checks, so a throw leaves the caller's style unchanged.
    style = *value;
}

} // namespace quarl
