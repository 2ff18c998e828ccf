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
    // Linear-light sRGB channels, neither gamma-encoded nor clamped.
    RGB linearRGB() const;

    double chroma() const;
    // atan2(b, a) in radians.
    double hue() const;

    static OKLab lch(double L, double C, double h);

    // self + (other − self) × t, t not limited.
    OKLab mix(const OKLab& other, double t) const;
    double distance(const OKLab& other) const;

    friend constexpr bool operator==(const OKLab&, const OKLab&) = default;
};

} // namespace quarl

template <> struct std::hash<quarl::OKLab> { std::size_t operator()(const quarl::OKLab& c) const noexcept; };
