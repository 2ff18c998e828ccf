#pragma once
// ThemeSwatch: how the theme picker paints one theme's round swatch.

#include "PlayerCore/Style/AmbientPalette.h"
#include "PlayerCore/Style/RGB.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quarl {

// A theme's swatch: a diagonal gradient from the top-left corner to the bottom-right one, under a
// white gloss that fades out towards the middle. The gradient's colours are the swatch's own, or the
// theme's soft-light palette, or that of the cover shown.
struct ThemeSwatch {
    enum class Source : uint8_t {
        own,       // the stops below
        softLight, // the theme's soft-light palette: secondary, then tertiary
        cover,     // the cover's soft-light palette: secondary, tertiary, then accent
    };
    // One gradient stop: its place along the diagonal (0 … 1) and its colour.
    struct Stop {
        double position = 0;
        RGB color;
        friend constexpr bool operator==(const Stop&, const Stop&) = default;
    };
    static constexpr std::size_t maxOwnStops = 4;

    Source source = Source::softLight;
    std::array<Stop, maxOwnStops> ownStops{};
    std::size_t ownStopCount = 0;
    // The gloss's opacity at the top-left corner.
    double gloss = 0.14;

    // A swatch of its own colours, evenly spaced from the first corner to the other.
    static constexpr ThemeSwatch evenly(RGB from, RGB to, double gloss = 0.14) {
        return ThemeSwatch{Source::own, {Stop{0, from}, Stop{1, to}, Stop{}, Stop{}}, 2, gloss};
    }

    // The gradient's stops, in order. `softLight` is the theme's soft-light palette (the fallback
    // palette stands in when there is none) and `cover` the palette of the cover shown; a palette's
    // colours are spaced evenly.
    std::vector<Stop> stops(const std::optional<AmbientPalette>& softLight,
                            const AmbientPalette& cover) const;
};

} // namespace quarl
