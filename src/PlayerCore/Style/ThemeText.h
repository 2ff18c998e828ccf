#pragma once
// ThemeText: the colours text is drawn in, per theme, and the colours of the surfaces beneath it.

#include "PlayerCore/Style/AmbientPalette.h"
#include "PlayerCore/Style/AppTheme.h"
#include "PlayerCore/Style/QuarlSurfaceVariant.h"
#include "PlayerCore/Style/RGB.h"

#include <array>
#include <cstdint>
#include <vector>

namespace quarl {

// A colour laid over what lies beneath at an opacity (straight, not premultiplied).
struct Veil {
    RGB color;
    double opacity = 0;

    friend constexpr bool operator==(const Veil&, const Veil&) = default;
};

// Where text is drawn: each place has its text colour and the surface it sits on.
enum class TextPlace : uint8_t {
    surface,     // a frosted surface of the content: HUD, overlays, the theme picker's pop-over
    chrome,      // the dark chrome: top bar, play bar and its column, theme button, tag editor
    cardCaption, // the title and artist under a carousel card's cover, on the card's body
};

// The contrast ratio of two colours by their relative luminance, (lighter + 0.05) / (darker + 0.05):
// 1 for equal colours, 21 for black against white.
double contrastRatio(const RGB& a, const RGB& b);

namespace ThemeText {

// Every place, in declaration order.
inline constexpr std::array<TextPlace, 3> allPlaces{TextPlace::surface, TextPlace::chrome, TextPlace::cardCaption};

// The ink of text and symbols: opaque white in the dark colour scheme, grey 0.11 in the light one.
RGB ink(bool lightScheme);

// The platform material's veil over the blurred backdrop of a frosted surface: light in the light
// theme, dark otherwise; the thin material veils more than the ultra-thin one.
Veil materialVeil(bool light, bool ultraThin);

// The colour of the captions under a carousel card's cover in the theme in effect: white over the
// dark card bodies, the light scheme's ink over the light theme's.
RGB cardCaption(AppTheme look);

// The ink that reads on `surface`: the dark scheme's white or the light scheme's grey, whichever
// stands further from it. Every text whose surface follows a cover takes its ink from here.
RGB inkOn(const RGB& surface);

// The opacity of a black veil over `surface` under which white text drawn at `inkOpacity` stands
// at `ratio` against the veiled surface: 0 where the surface already gives that, at most 1.
double veilUnderWhite(const RGB& surface, double inkOpacity, double ratio);

// The colour a carousel card's body shows where its captions sit: the cover's frosted picture
// (its mean colour there, or without art the theme gradient's lower colour) under the body's
// white film and tint, over `ground`, the window behind the card.
RGB cardBody(const RGB& picture, bool hasArt, const RGB& tint, const RGB& ground);

// The colour text at `place` is drawn in, in the theme in effect `look` (`system` already resolved).
RGB text(TextPlace place, AppTheme look);

// The colours a frosted surface tints to: its layers (material veil, tint, wash; the obsidian fill
// in the dark chrome; the varel body at both ends of its gradient) over the ambient background's
// ground, the surface palette's primary. Amount is the caller's tint strength.
std::vector<RGB> frostedTones(AppTheme look, QuarlSurfaceVariant variant, bool obsidian, double amount,
                              const AmbientPalette& surfacePalette);

// The colours of what the text at `place` is drawn on, in the theme in effect `look` with its
// surface palette (for a gradient both of its ends; for a frosted surface every variant and the
// tint strengths the views use).
std::vector<RGB> backgrounds(TextPlace place, AppTheme look, const AmbientPalette& surfacePalette);

} // namespace ThemeText

} // namespace quarl
