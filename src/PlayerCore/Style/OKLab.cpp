// OKLab: a colour in the OKLab perceptual space.
#include "PlayerCore/Style/OKLab.h"

#include <cmath>
#include <functional>

namespace quarl {

// Converts between gamma-encoded sRGB and OKLab and offers the polar view of a colour, chroma and
// hue, beside its plain a and b axes. The way in goes through linear light, a matrix, a cube root
// and a second matrix; rgb() runs the inverse through linearRGB().
OKLab::OKLab(const RGB& color) {
    const double lr = srgbToLinear(color.r);
    const double lg = srgbToLinear(color.g);
    const double lb = srgbToLinear(color.b);

    // cbrt also takes negative values, which an unclamped input can produce, where pow with 1/3
    // would give NaN.
    const double l = std::cbrt(0.4122214708 * lr + 0.5363325363 * lg + 0.0514459929 * lb);
    const double m = std::cbrt(0.2119034982 * lr + 0.6806995451 * lg + 0.1073969566 * lb);
    const double s = std::cbrt(0.0883024619 * lr + 0.2817188376 * lg + 0.6299787005 * lb);

    L = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
    a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
    b = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
}

RGB OKLab::rgb() const {
    const RGB linear = linearRGB();
    // OKLab can hold colours outside sRGB, whose channels leave 0…1, hence the clamp at the end.
    return RGB(linearToSrgb(linear.r), linearToSrgb(linear.g), linearToSrgb(linear.b)).clamped();
}

double OKLab::chroma() const {
    return std::sqrt(a * a + b * b);
}

double OKLab::hue() const {
    // A pure grey, with a and b both 0, gives 0 instead of an error.
    return std::atan2(b, a);
}

OKLab OKLab::lch(double lightness, double C, double h) {
    // Inverse of chroma() and hue() for C ≥ 0, with h in radians: C = 0.1 and h = π/2 give a ≈ 0,
    // b = 0.1.
    return OKLab(lightness, C * std::cos(h), C * std::sin(h));
}

double OKLab::distance(const OKLab& other) const {
    const double dL = L - other.L;
    const double da = a - other.a;
    const double db = b - other.b;
    return std::sqrt(dL * dL + da * da + db * db);
}

} // namespace quarl

std::size_t std::hash<quarl::OKLab>::operator()(const quarl::OKLab& c) const noexcept {
    std::size_t seed = 0;
    for (double v : {c.L, c.a, c.b}) {
        // Mixing in the running seed makes the order of L, a and b count, so swapped components
        // normally hash differently.
        seed ^= std::hash<double>{}(v) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    }
    return seed;
}
