#pragma once
// EQThemePalette: the equalizer card's low, mid and high colours, made from the soft-light palette.

#include "PlayerCore/Style/AmbientPalette.h"
#include "PlayerCore/Style/RGB.h"

namespace quarl {

// The equalizer's own colour set: `low` at the first band, `mid` in the middle (also the switch's
// accent and the shadows' colour), `high` at the last band.
struct EQThemePalette {
    RGB low;
    RGB mid;
    RGB high;
    bool isLight = false;

    EQThemePalette() = default;
    EQThemePalette(RGB low, RGB mid, RGB high, bool isLight) : low(low), mid(mid), high(high), isLight(isLight) {}
    // Dark look: low, mid and high from the secondary, accent and tertiary colours with their
    // lightness held in bands (fixed greys for a grey palette); light look: all three from the accent.
    EQThemePalette(const AmbientPalette& palette, bool isLight);

    // The colour at t along low → mid → high, linear in sRGB; t ≤ 0 is low, t > 1 is high.
    RGB rgb(double t) const;
    // Text on a selected chip or segment is dark when the mean OKLab lightness of low and mid is
    // above 0.66, otherwise white.
    bool selectedTextIsDark() const;
    // That text colour.
    RGB selectedText() const;

    friend bool operator==(const EQThemePalette&, const EQThemePalette&) = default;
};

} // namespace quarl
