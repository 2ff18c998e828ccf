// ThemeSwatch: how the theme picker paints one theme's round swatch.
#include "PlayerCore/Style/ThemeSwatch.h"

namespace quarl {

namespace {

std::vector<ThemeSwatch::Stop> evenlySpaced(const std::vector<RGB>& colors) {
    std::vector<ThemeSwatch::Stop> stops;
    const std::size_t n = colors.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Three colours land at 0, 0.5 and 1. A single colour goes to 0, since n - 1 would make
        // the division 0 / 0.
        const double position = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
        stops.push_back({position, colors[i]});
    }
    return stops;
}

} // namespace

std::vector<ThemeSwatch::Stop> ThemeSwatch::stops(const std::optional<AmbientPalette>& softLight,
                                                  const AmbientPalette& cover) const {
    switch (source) {
    case Source::own:
        // Only the first `ownStopCount` entries are real stops and the rest of the array is
        // filler. The count must not exceed `maxOwnStops`, or the range runs past the array.
        return {ownStops.begin(), ownStops.begin() + static_cast<std::ptrdiff_t>(ownStopCount)};
    case Source::softLight: {
        const AmbientPalette soft = softLight.value_or(AmbientPalette::fallback);
        return evenlySpaced({soft.secondary, soft.tertiary});
    }
    case Source::cover: {
        // Derived from the cover's palette on each call; the `softLight` argument plays no part
        // here.
        const AmbientPalette soft = cover.softLight();
        return evenlySpaced({soft.secondary, soft.tertiary, soft.accent});
    }
    }
    return {};
}

} // namespace quarl
