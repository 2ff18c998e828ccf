// AmbientField: blob paths, the eased drift and the layered colour of a point.
#include "PlayerCore/ViewMath/Kit/AmbientField.h"

#include <algorithm>
#include <cmath>

namespace quarl::AmbientField {

namespace {

struct Path {
    Point from;
    Point to;
    double duration;
    double size;    // the blob's side as a fraction of the field's larger side
    double opacity; // at the centre
};

// Offsets from the field's centre as fractions of its width and height.
constexpr std::array<Path, 3> kPaths = {{
    {{-0.28, -0.10}, {-0.16, -0.22}, 18, 1.18, 0.68},
    {{0.22, -0.14}, {0.32, 0.08}, 22, 0.96, 0.54},
    {{0.08, 0.24}, {-0.04, 0.34}, 26, 0.76, 0.32},
}};

Rgba over(Rgba src, Rgba dst) {
    const double keep = 1 - src.a;
    return {src.r + dst.r * keep, src.g + dst.g * keep, src.b + dst.b * keep, src.a + dst.a * keep};
}

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

} // namespace

double ease(double x) {
    x = clamp01(x);
    // Solve the curve's x(t) = x by bisection, then take its y(t).
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 30; ++i) {
        const double mid = (lo + hi) / 2;
        const double u = 1 - mid;
        const double bx = 3 * u * u * mid * 0.42 + 3 * u * mid * mid * 0.58 + mid * mid * mid;
        (bx < x ? lo : hi) = mid;
    }
    const double t = (lo + hi) / 2;
    return 3 * (1 - t) * t * t + t * t * t;
}

Point centre(int index, double time, double width, double height) {
    const Path& path = kPaths[static_cast<size_t>(std::clamp(index, 0, 2))];
    const double phase = std::fmod(std::max(0.0, time) / path.duration, 2.0);
    const double f = ease(phase < 1 ? phase : 2 - phase);
    return {width / 2 + width * (path.from.x + (path.to.x - path.from.x) * f),
            height / 2 + height * (path.from.y + (path.to.y - path.from.y) * f)};
}

double largestMove(double from, double to, double width, double height) {
    double most = 0;
    for (int i = 0; i < 3; ++i) {
        const Point a = centre(i, from, width, height);
        const Point b = centre(i, to, width, height);
        most = std::max(most, std::hypot(b.x - a.x, b.y - a.y));
    }
    return most;
}

Placement place(const Field& field) {
    Placement placement;
    const double side = std::max(field.width, field.height);
    for (int i = 0; i < 3; ++i) {
        placement.centres[static_cast<size_t>(i)] = centre(i, field.time, field.width, field.height);
        placement.radii[static_cast<size_t>(i)] =
            std::max(1.0, side * kPaths[static_cast<size_t>(i)].size / 2);
    }
    return placement;
}

Rgba colourAt(const Field& field, Point p) {
    return colourAt(field, place(field), p);
}

Rgba colourAt(const Field& field, const Placement& placement, Point p) {
    Rgba acc = field.paintsPrimary ? Rgba{field.primary.r, field.primary.g, field.primary.b, 1} : Rgba{};
    const double side = std::max(field.width, field.height);
    for (int i = 0; i < 3; ++i) {
        const Path& path = kPaths[static_cast<size_t>(i)];
        const Point c = placement.centres[static_cast<size_t>(i)];
        const double radius = placement.radii[static_cast<size_t>(i)];
        // Alpha 1 at the centre, 0.4 halfway out and 0 at the rim, times the blob's opacity.
        const double r = std::hypot(p.x - c.x, p.y - c.y) / radius;
        const double a =
            (r < 0.5 ? 1 + (0.4 - 1) * (r / 0.5) : 0.4 * (1 - clamp01((r - 0.5) / 0.5))) * path.opacity;
        const Rgb& colour = field.blobs[static_cast<size_t>(i)];
        acc = over({colour.r * a, colour.g * a, colour.b * a, a}, acc);
    }
    // The vertical shade: black at the top, at 60 % and at the bottom.
    const double s0 = field.light ? 0.0 : 0.02;
    const double s1 = field.light ? 0.01 : 0.05;
    const double s2 = field.light ? 0.04 : 0.16;
    const double y = field.height > 0 ? clamp01(p.y / field.height) : 0;
    const double shade = y < 0.6 ? s0 + (s1 - s0) * (y / 0.6) : s1 + (s2 - s1) * ((y - 0.6) / 0.4);
    acc = over({0, 0, 0, shade}, acc);
    // The vignette: clear out to 0.35 of the larger side from the centre, black at 0.85.
    const double d = std::hypot(p.x - field.width / 2, p.y - field.height / 2);
    const double v = (field.light ? 0.03 : 0.1) * (side > 0 ? clamp01((d - 0.35 * side) / (0.5 * side)) : 0);
    return over({0, 0, 0, v}, acc);
}

} // namespace quarl::AmbientField
