#pragma once
// DefaultCoverStyle: the eighteen styles of generated default covers.

#include "PlayerCore/Covers/DefaultCoverSpec.h"

#include "PlayerCore/Foundation/EnumText.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// The eighteen styles of generated default covers; the integers are stored and must not change.
enum class DefaultCoverStyle : int {
    softQuarl = 0,
    mesh = 1,
    bauhaus = 2,
    contour = 3,
    bokeh = 4,
    fluted = 5,
    grain = 6,
    orbit = 7,
    swiss = 8,
    monogram = 9,
    vinyl = 10,
    wave = 11,
    stainedQuarl = 12,
    retroSun = 13,
    memphis = 14,
    ripple = 15,
    prismBurst = 16,
    checkerWarp = 17,
};

namespace coverstyle {

inline constexpr int count = 18;

// All styles in raw-value order.
const std::array<DefaultCoverStyle, count>& allCases();

constexpr int rawValue(DefaultCoverStyle style) {
    return static_cast<int>(style);
}
std::optional<DefaultCoverStyle> fromRawValue(int64_t raw);

// The Chinese display name.
std::string_view name(DefaultCoverStyle style);

// True when the style paints a light picture for this spec (text over it is then drawn dark).
bool isLight(DefaultCoverStyle style, const DefaultCoverSpec& spec);

// The light flag of a spec: bit 60 of its hash is 0.
constexpr bool lightFlag(const DefaultCoverSpec& spec) {
    return ((spec.hash >> 60) & 1) == 0;
}

// All eighteen styles in the seed's own order of preference.
std::array<DefaultCoverStyle, count> preference(std::string_view seed);

// One style per seed, in order: each item takes the first style of its preference that differs
// from its predecessor's; an item with the same seed as its predecessor shares its style.
std::vector<DefaultCoverStyle> assign(const std::vector<std::string>& seeds);

} // namespace coverstyle

// The case name ("softQuarl", "mesh", …), as the identity of a cover look uses it.
std::string_view toString(DefaultCoverStyle style);
template <> std::optional<DefaultCoverStyle> fromString<DefaultCoverStyle>(std::string_view text);

void to_json(nlohmann::json& json, DefaultCoverStyle style);
void from_json(const nlohmann::json& json, DefaultCoverStyle& style);

} // namespace quarl
