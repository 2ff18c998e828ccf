// RubberBand: the rubber-band curve that bends a value past a bound back toward it.
#include "PlayerCore/ViewMath/Shared/RubberBand.h"

namespace quarl::RubberBand {

double dampen(double x, double dimension, double c) {
    if (!(x > 0)) {
        return x;
    }
    return dimension * (1 - 1 / (x * c / dimension + 1));
}

double clamp(double x, double min, double max, double dimension) {
    if (x < min) {
        return min - dampen(min - x, dimension, coefficient);
    }
    if (x > max) {
        return max + dampen(x - max, dimension, coefficient);
    }
    return x;
}

} // namespace quarl::RubberBand
