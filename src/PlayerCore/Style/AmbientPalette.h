#pragma once
// AmbientPalette: the five-colour palette that tints the window, drawn from a cover or given by a theme.

#include "PlayerCore/Style/RGB.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarl {

// The five-colour palette that tints the window, drawn from a cover or given by a theme.
struct AmbientPalette {
    RGB primary;   // darkest colour, the base of backgrounds
    RGB secondary; // mid-dark
    RGB tertiary;  // mid-light
    RGB quarlTint; // very light, barely coloured tint of frosted surfaces
    RGB accent;    // light colour of the most saturated cluster, for highlights

    friend constexpr bool operator==(const AmbientPalette&, const AmbientPalette&) = default;

    // What a cover without enough opaque pixels yields and what shows before any cover is known.
    static const AmbientPalette fallback;

    // The palette of 8-bit RGBA pixels (r, g, b, a in sRGB, not premultiplied-corrected). The bytes are
    // walked in whole groups of four whatever `width` × `height` says; pixels with alpha below 128 are
    // skipped, and fewer than 8 remaining pixels give `fallback`.
    static AmbientPalette extract(const std::vector<uint8_t>& rgba, int width, int height);
    static AmbientPalette extract(const uint8_t* rgba, std::size_t byteCount, int width, int height);

    // A lighter and more saturated version of the same five roles; `quarlTint` is kept. Every colour
    // comes out visibly chromatic, even from a grey palette.
    AmbientPalette softLight() const;
};

inline constexpr AmbientPalette AmbientPalette::fallback{RGB::fromHex(0x2E2A4A), RGB::fromHex(0x5C5490),
                                                         RGB::fromHex(0x9A8CC8), RGB::fromHex(0xC9C2EA),
                                                         RGB::fromHex(0xC8BCFF)};

// Keyed JSON object {"primary", "secondary", "tertiary", "quarlTint", "accent"}, all required.
void to_json(nlohmann::json& json, const AmbientPalette& palette);
void from_json(const nlohmann::json& json, AmbientPalette& palette);

} // namespace quarl

template <> struct std::hash<quarl::AmbientPalette> {
    std::size_t operator()(const quarl::AmbientPalette& palette) const noexcept;
};
