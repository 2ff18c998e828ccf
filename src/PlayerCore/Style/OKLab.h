#pragma once
// OKLab: a colour in the OKLab perceptual space.

#include "PlayerCore/Style/RGB.h"

#include <cstddef>

namespace quarl {

// A colour in the OKLab perceptual space: lightness L (0 black, 1 white) and the opponent axes
// a (green to red) and b (blue to yellow).
struct OKLab {
    double L = 0;
    double a = 0;
    double b = 0;

    constexpr OKLab() = default;
    constexpr OKLab(double lightness, double greenRed, double blueYellow)
        : L(lightness), a(greenRed), b(blueYellow) {}
    // From gamma-encoded sRGB; the input is not clamped.
    explicit OKLab(const RGB& color);

    // Back to gamma-encoded sRGB, clamped channel by channel to 0…1.
    RGB rgb() const;
    // Linear-light sRGB channels, neither gamma-encoded nor clamped. Defined here: a generated
    // cover converts every pixel of its rendering with it.
    RGB linearRGB() const {
        const double l1 = L + 0.3963377774 * a + 0.2158037573 * b;
        const double m1 = L - 0.1055613458 * a - 0.0638541728 * b;
        const double s1 = L - 0.0894841775 * a - 1.2914855480 * b;
        const double l = l1 * l1 * l1;
        const double m = m1 * m1 * m1;
        const double s = s1 * s1 * s1;

        const double lr = 4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s;
        const double lg = -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s;
        const double lb = -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s;

        return RGB(lr, lg, lb);
    }

    double chroma() const;
    // atan2(b, a) in radians.
    double hue() const;

    static OKLab lch(double L, double C, double h);

    // self + (other − self) × t, t not limited.
    OKLab mix(const OKLab& other, double t) const {
        return OKLab(L + (other.L - L) * t, a + (other.a - a) * t, b + (other.b - b) * t);
    }
    double distance(const OKLab& other) const;

    friend constexpr bool operator==(const OKLab&, const OKLab&) = default;
};

} // namespace quarl

template <> struct std::hash<quarl::OKLab> { std::size_t operator()(const quarl::OKLab& c) const noexcept; };
