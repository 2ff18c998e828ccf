// ThemeText: the colours text is drawn in, per theme, and the colours of the surfaces beneath it.
#include "PlayerCore/Style/ThemeText.h"

#include "PlayerCore/Style/ObsidianChrome.h"
#include "PlayerCore/Style/QuarlBrand.h"
#include "PlayerCore/Style/QuarlRecipe.h"

#include <algorithm>

namespace quarl {

namespace {

RGB over(const Veil& top, const RGB& below) {
    const double a = std::clamp(top.opacity, 0.0, 1.0);
    return RGB(top.color.r * a + below.r * (1 - a), top.color.g * a + below.g * (1 - a),
               top.color.b * a + below.b * (1 - a));
}

// The tint strengths the frosted surfaces of the views ask for.
constexpr std::array<double, 3> surfaceAmounts{0.05, 0.06, 0.07};

} // namespace

double contrastRatio(const RGB& a, const RGB& b) {
    const double la = a.clamped().luminance();
    const double lb = b.clamped().luminance();
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace ThemeText {

RGB ink(bool lightScheme) { return lightScheme ? RGB(0.11, 0.11, 0.11) : RGB(1, 1, 1); }

Veil materialVeil(bool light, bool ultraThin) {
    return light ? Veil{RGB(0.97, 0.97, 0.98), ultraThin ? 0.38 : 0.55}
                 : Veil{RGB(0.12, 0.12, 0.13), ultraThin ? 0.28 : 0.45};
}

RGB inkOn(const RGB& surface) {
    return contrastRatio(ink(true), surface) > contrastRatio(ink(false), surface) ? ink(true) : ink(false);
}

double veilUnderWhite(const RGB& surface, double inkOpacity, double ratio) {
    const auto reaches = [&](double veil) {
        const RGB ground = over(Veil{RGB(0, 0, 0), veil}, surface);
        return contrastRatio(over(Veil{RGB(1, 1, 1), inkOpacity}, ground), ground) >= ratio;
    };
    if (reaches(0)) {
        return 0;
    }
    // The contrast grows with the veil: halve the interval until it is finer than a step of 8 bits.
    double lo = 0;
    double hi = 1;
    while (hi - lo > 1.0 / 512) {
        const double mid = (lo + hi) / 2;
        (reaches(mid) ? hi : lo) = mid;
    }
    return hi;
}

RGB cardBody(const RGB& picture, bool hasArt, const RGB& tint, const RGB& ground) {
    // As the body's pass layers it: the picture at 0.88 under white at 0.1 (or the opaque
    // gradient), then the tint at 0.12; what stays see-through shows the ground.
    RGB premultiplied = hasArt ? RGB(0.1 + 0.9 * 0.88 * picture.r, 0.1 + 0.9 * 0.88 * picture.g,
                                     0.1 + 0.9 * 0.88 * picture.b)
                               : picture;
    double alpha = hasArt ? 0.1 + 0.9 * 0.88 : 1.0;
    premultiplied = RGB(0.12 * tint.r + 0.88 * premultiplied.r, 0.12 * tint.g + 0.88 * premultiplied.g,
                        0.12 * tint.b + 0.88 * premultiplied.b);
    alpha = 0.12 + 0.88 * alpha;
    return RGB(premultiplied.r + (1 - alpha) * ground.r, premultiplied.g + (1 - alpha) * ground.g,
               premultiplied.b + (1 - alpha) * ground.b)
        .clamped();
}

RGB cardCaption(AppTheme look) { return ink(look.isLight()); }

RGB text(TextPlace place, AppTheme look) {
    switch (place) {
    case TextPlace::surface:
        return ink(look.isLight());
    case TextPlace::chrome:
        // The chrome is dark in every theme.
        return ink(false);
    case TextPlace::cardCaption:
        return cardCaption(look);
    }
    return ink(false);
}

std::vector<RGB> frostedTones(AppTheme look, QuarlSurfaceVariant variant, bool obsidian, double amount,
                              const AmbientPalette& surfacePalette) {
    const RGB ground = surfacePalette.primary;
    if (obsidian) {
        // The ultra-thin dark material at full strength, then the near-black fill.
        const RGB material = over(materialVeil(false, true), ground);
        return {over(Veil{ObsidianChrome::fill, ObsidianChrome::fillOpacity(false)}, material)};
    }
    const QuarlRecipe r = QuarlRecipe::resolve(variant, look.isPureBlack(), look.isLight(), look.isVarel(), false);
    RGB tone = ground;
    if (r.usesMaterial) {
        tone = over(Veil{over(materialVeil(look.isLight(), r.usesUltraThin), ground), r.materialOpacity}, ground);
    }
    tone = over(Veil{surfacePalette.quarlTint, amount * r.tintMultiplier}, tone);
    tone = over(Veil{RGB(r.washWhite, r.washWhite, r.washWhite), r.washOpacity}, tone);
    if (r.varelBody <= 0) {
        return {tone};
    }
    // Under the brand body the tone changes along its gradient: each of its stops.
    std::vector<RGB> tones;
    for (const GradientStop& stop : QuarlBrand::body(r.varelBody)) {
        tones.push_back(over(Veil{stop.color, stop.opacity}, tone));
    }
    return tones;
}

std::vector<RGB> backgrounds(TextPlace place, AppTheme look, const AmbientPalette& surfacePalette) {
    std::vector<RGB> out;
    switch (place) {
    case TextPlace::surface:
        for (QuarlSurfaceVariant variant : QuarlSurfaceVariant::allCases()) {
            for (double amount : surfaceAmounts) {
                for (const RGB& tone : frostedTones(look, variant, false, amount, surfacePalette)) {
                    out.push_back(tone);
                }
            }
        }
        break;
    case TextPlace::chrome:
        out = frostedTones(look, QuarlSurfaceVariant::clear, true, 0.06, surfacePalette);
        break;
    case TextPlace::cardCaption: {
        // The body without art: a gradient from the secondary (top) to the primary (bottom) under
        // the tint at 0.12. The captions fill the band below the cover, from the cover's bottom
        // edge (one side less its margin of 0.045 sides, of a card 1.17 sides high) down.
        constexpr double bandTop = (1 - 0.045) / 1.17;
        for (double t : {bandTop, 1.0}) {
            const Veil top{surfacePalette.secondary, 1 - t};
            out.push_back(over(Veil{surfacePalette.quarlTint, 0.12}, over(top, surfacePalette.primary)));
        }
        break;
    }
    }
    return out;
}

} // namespace ThemeText

} // namespace quarl
