#pragma once
// CoverMath: the small shared formulas of the default-cover renderers.

#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/SplitMix64.h"
#include "PlayerCore/Style/OKLab.h"

#include <algorithm>
#include <cmath>

// Small shared formulas of the default-cover renderers. Each is written exactly as the pictures need
// it, in a fixed order of operations, so that every machine computes the same bytes.
namespace quarl::covermath {

using quarl::clamp01;

// v² × (3 − 2v) with v = clamp01(t).
inline double smoothstep(double t) {
    const double v = clamp01(t);
    return v * v * (3 - 2 * v);
}

// exp(−v²), without the library's slow underflow path where the result is 0 anyway (exp of
// anything below −745.2 is 0 in doubles).
inline double gaussian(double v) {
    const double s = v * v;
    return s > 746 ? 0.0 : std::exp(-s);
}

inline double length(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}

// Colour with lightness l and the palette colour's a and b scaled by k.
inline OKLab tone(double l, double k, const OKLab& p) {
    return OKLab(l, k * p.a, k * p.b);
}

inline OKLab mid(const OKLab& p, const OKLab& q) {
    return p.mix(q, 0.5);
}

inline OKLab lerp(const OKLab& c, const OKLab& t, double w) {
    return c.mix(t, w);
}

// Distance to a disc of radius r centred at (cx, cy).
inline double disc(double x, double y, double cx, double cy, double r) {
    return length(x - cx, y - cy) - r;
}

// Distance to a rectangle centred at (cx, cy) with half sides hx, hy and corner radius rho.
inline double rbox(double x, double y, double cx, double cy, double hx, double hy, double rho) {
    const double qx = std::abs(x - cx) - hx + rho;
    const double qy = std::abs(y - cy) - hy + rho;
    const double mx = qx > 0 ? qx : 0;
    const double my = qy > 0 ? qy : 0;
    const double inner = std::max(qx, qy);
    return (inner < 0 ? inner : 0) + std::sqrt(mx * mx + my * my) - rho;
}

// A position measured in pixels as the index of the pixel it falls in, limited to 0 … n − 1;
// NaN gives 0.
inline int cellIndex(double v, int n) {
    if (!(v > 0)) {
        return 0;
    }
    return v >= n - 1 ? n - 1 : static_cast<int>(v);
}

// Grain for a row: each row has its own generator so rows can be computed in any order.
inline uint64_t grainRowState(uint32_t grainSeed, int row) {
    return static_cast<uint64_t>(grainSeed | 1u) ^ (static_cast<uint64_t>(row + 1) * 0x9E3779B97F4A7C15ULL);
}

// One grain value from three draws of the row's generator: between −3 and 3 times `amount`,
// bunched around 0.
inline double grainNoise(SplitMix64& rng, double amount) {
    const double u1 = rng.unit();
    const double u2 = rng.unit();
    const double u3 = rng.unit();
    return amount * ((u1 + u2 + u3 - 1.5) * 2);
}

} // namespace quarl::covermath
