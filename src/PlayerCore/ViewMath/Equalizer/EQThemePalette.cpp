// The equalizer palette's rules.
#include "PlayerCore/ViewMath/Equalizer/EQThemePalette.h"

#include "PlayerCore/Style/OKLab.h"

#include <algorithm>

namespace quarl {

namespace {

// lo when x ≤ lo, else hi when x > hi, else x.
double clampTo(double x, double lo, double hi) { return x <= lo ? lo : (x > hi ? hi : x); }

// The colour with its lightness held in lo…hi and its chroma scaled.
RGB held(const OKLab& c, double lo, double hi, double chroma) {
    // Scaling a and b by the same factor changes the chroma and leaves the hue as it was.
    return OKLab(clampTo(c.L, lo, hi), c.a * chroma, c.b * chroma).rgb();
}

RGB mix(const RGB& a, const RGB& b, double t) {
    return RGB(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
}

} // namespace

EQThemePalette::EQThemePalette(const AmbientPalette& p, bool light) : isLight(light) {
    if (light) {
        const OKLab A(p.accent);
        const OKLab K(RGB(51 / 255.0, 65 / 255.0, 85 / 255.0));
        low = A.mix(K, 0.35).rgb();
        // Both mid and high come from the accent; the higher lightness limits let high be the
        // lighter of the two.
        mid = held(A, 0.52, 0.66, 1.1);
        high = held(A, 0.60, 0.74, 1.0);
        return;
    }
    const OKLab S(p.secondary);
    const OKLab A(p.accent);
    const OKLab T(p.tertiary);
    // The largest of the three chromas decides, so one colourful entry is enough to keep the
    // derived colours. Only when all are close to grey do the fixed ones replace them.
    if (std::max({S.chroma(), A.chroma(), T.chroma()}) < 0.035) {
        low = RGB(142 / 255.0, 154 / 255.0, 175 / 255.0);
        mid = RGB(220 / 255.0, 227 / 255.0, 240 / 255.0);
        high = RGB(248 / 255.0, 250 / 255.0, 252 / 255.0);
        return;
    }
    // The lightness limits rise from low to high: a secondary colour of lightness 0.4 is lifted to
    // 0.58, while one of 0.7 keeps its value.
    low = held(S, 0.58, 0.78, 1.08);
    mid = held(A, 0.68, 0.86, 1.08);
    high = held(T, 0.72, 0.90, 1.08);
}

RGB EQThemePalette::rgb(double t) const {
    // The negated test also sends a NaN to low, so it never reaches the blend.
    if (!(t > 0)) {
        return low;
    }
    if (t > 1) {
        return high;
    }
    // Each half of the range is stretched to 0 … 1: t = 0.25 is halfway from low to mid, t = 0.75
    // halfway from mid to high, and both halves meet at mid.
    return t < 0.5 ? mix(low, mid, 2 * t) : mix(mid, high, 2 * (t - 0.5));
}

bool EQThemePalette::selectedTextIsDark() const { return (OKLab(low).L + OKLab(mid).L) / 2 > 0.66; }

RGB EQThemePalette::selectedText() const {
    return selectedTextIsDark() ? RGB(10 / 255.0, 16 / 255.0, 28 / 255.0) : RGB(1, 1, 1);
}

} // namespace quarl
