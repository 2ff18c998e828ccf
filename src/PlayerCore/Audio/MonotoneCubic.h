#pragma once
// MonotoneCubic: monotone piecewise-cubic interpolation (Fritsch–Carlson).

#include <vector>

// Monotone piecewise-cubic interpolation (Fritsch–Carlson): the curve through the points never
// overshoots between them, so an equalizer curve stays within the range its points span.
namespace quarl::MonotoneCubic {

// One tangent per point for ascending `xs` (at least 2) and values `ys` (at least as many).
std::vector<double> tangents(const std::vector<double>& xs, const std::vector<double>& ys);

// The cubic Hermite value at x. Fewer than 2 points give the first value (0 without values); x is
// not clamped, so outside the points the end segment's cubic is extended.
double interpolate(const std::vector<double>& xs, const std::vector<double>& ys, double x);
// The same with the tangents `m` of `tangents(xs, ys)` computed beforehand, for reading one curve at
// many points.
double interpolate(const std::vector<double>& xs, const std::vector<double>& ys, const std::vector<double>& m,
                   double x);

} // namespace quarl::MonotoneCubic
