#pragma once
// QuarlBrand: the five brand colours and the brand body gradient of the varel theme.

#include "PlayerCore/Style/RGB.h"

#include <array>

namespace quarl {

// One stop of a gradient: a colour at an opacity, at a location from 0 to 1.
struct GradientStop {
    RGB color;
    double opacity = 1;
    double location = 0;

    friend constexpr bool operator==(const GradientStop&, const GradientStop&) = default;
};

namespace QuarlBrand {

inline constexpr RGB tiantanBlue = RGB::fromHex(0x3B4160);
inline constexpr RGB jingtai = RGB::fromHex(0x2775B6);
inline constexpr RGB kongque = RGB::fromHex(0x0EB0C9);
inline constexpr RGB yuebai = RGB::fromHex(0xEEF7F2);
inline constexpr RGB zhizi = RGB::fromHex(0xEBB10D);

// The brand body gradient of strength k, drawn from the top-leading to the bottom-trailing corner.
constexpr std::array<GradientStop, 3> body(double k) {
    return {{{yuebai, 0.1 * k, 0}, {jingtai, 0.14 * k, 0.45}, {tiantanBlue, 0.26 * k, 1}}};
}

} // namespace QuarlBrand

} // namespace quarl
