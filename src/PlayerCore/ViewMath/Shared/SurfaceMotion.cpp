// SurfaceMotion: the video surface's two animations.
#include "PlayerCore/ViewMath/Shared/SurfaceMotion.h"

#include <cmath>

namespace quarl::SurfaceMotion {

namespace {

constexpr double kMass = 1;
constexpr double kStiffness = 260;
constexpr double kDamping = 30;
constexpr double kPi = 3.14159265358979323846;

// One coordinate of a cubic Bézier curve from 0 to 1; the first end point is 0, so its term drops
// out.
double cubicBezier(double p1, double p2, double t) {
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

} // namespace

SpringParameters cornerSpring() {
    // Converts to the form Spring::step takes: omega ≈ 16.12 gives a response of about 0.39 s and
    // a damping ratio of about 0.93, just below critical, hence a slight overshoot.
    const double omega = std::sqrt(kStiffness / kMass);
    return SpringParameters(2 * kPi / omega, kDamping / (2 * std::sqrt(kStiffness * kMass)));
}

double cornerSettlingDuration() {
    // Searched once in 1 ms steps and kept, since cornerProgress needs the length on each call
    // with a fraction between 0 and 1.
    static const double duration = [] {
        const SpringParameters params = cornerSpring();
        constexpr double step = 1.0 / 1000;
        for (int n = 1; n < 10'000; ++n) {
            const double t = n * step;
            if (Spring::isSettled(Spring::step({0, 0}, 1, params, t), 1, 0.001)) {
                return t;
            }
        }
        return 10.0;
    }();
    return duration;
}

double cornerProgress(double fraction) {
    if (!(fraction > 0)) {
        return 0;
    }
    if (fraction >= 1) {
        return 1;
    }
    return Spring::step({0, 0}, 1, cornerSpring(), fraction * cornerSettlingDuration()).value;
}

double blurProgress(double fraction) {
    if (!(fraction > 0)) {
        return 0;
    }
    if (fraction >= 1) {
        return 1;
    }
    // Solve x(t) = fraction for the curve parameter by bisection (x is monotonic), then take y(t).
    double lo = 0, hi = 1;
    // Sixty halvings shrink the interval to about the limit of a double, and the fixed count
    // always ends.
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (cubicBezier(0.42, 0.58, mid) < fraction ? lo : hi) = mid;
    }
    // The y control values are 0 and 1; by symmetry a fraction of 0.5 gives parameter 0.5 and
    // progress 0.5.
    return cubicBezier(0, 1, (lo + hi) / 2);
}

} // namespace quarl::SurfaceMotion
