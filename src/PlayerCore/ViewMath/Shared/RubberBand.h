#pragma once
// RubberBand: the rubber-band curve that bends a value past a bound back toward it.

namespace quarl::RubberBand {

// The slope of the band at the bound.
inline constexpr double coefficient = 0.55;

// The rubber-band curve for an excess `x` > 0: dimension·(1 − 1 / (x·c / dimension + 1)). It starts
// with slope `c` and approaches `dimension` without reaching it. Zero, negative and NaN excesses are
// returned unchanged.
double dampen(double x, double dimension, double c);

// `x` unchanged inside [min, max]; outside, bent back toward the bound it passed (the lower bound is
// tested first). NaN is returned unchanged.
double clamp(double x, double min, double max, double dimension);

} // namespace quarl::RubberBand
