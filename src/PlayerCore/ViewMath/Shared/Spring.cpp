// Spring: a damped spring.
#include "PlayerCore/ViewMath/Shared/Spring.h"

#include <cmath>
#include <numbers>

namespace quarl::Spring {

SpringState step(SpringState state, double target, const SpringParameters& params, double dt) {
    if (!(dt > 0)) {
        return state;
    }
    // The SpringParameters constructor raises the response to at least 0.01, which keeps this
    // divisor above 0.
    const double omega = 2 * std::numbers::pi / params.response;
    const double zeta = params.dampingFraction;
    // Solves for the displacement from the target, which decays to 0; the target is added back on
    // return.
    const double x0 = state.value - target;
    const double v0 = state.velocity;
    const double t = dt;

    double x = 0;
    double v = 0;
    // Each damping range needs its own formula: at exactly 1, omegaD would be 0 and the division
    // by it would fail.
    if (zeta < 1) {
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        // Chosen so that the motion starts with velocity v0 at t = 0.
        const double b = (v0 + zeta * omega * x0) / omegaD;
        const double e = std::exp(-zeta * omega * t);
        const double c = std::cos(omegaD * t);
        const double s = std::sin(omegaD * t);
        const double phase = x0 * c + b * s;
        x = e * phase;
        v = e * (omegaD * b * c - omegaD * x0 * s - zeta * omega * phase);
    } else if (zeta == 1) {
        const double e = std::exp(-omega * t);
        const double b = v0 + omega * x0;
        x = e * (x0 + b * t);
        v = e * (b - omega * (x0 + b * t));
    } else {
        const double r = std::sqrt(zeta * zeta - 1);
        const double r1 = -omega * (zeta - r);
        const double r2 = -omega * (zeta + r);
        // c1 and c2 solve c1 + c2 = x0 and c1·r1 + c2·r2 = v0, matching the starting state.
        const double c2 = (v0 - r1 * x0) / (r2 - r1);
        const double c1 = x0 - c2;
        const double e1 = std::exp(r1 * t);
        const double e2 = std::exp(r2 * t);
        x = c1 * e1 + c2 * e2;
        v = c1 * r1 * e1 + c2 * r2 * e2;
    }
    return {target + x, v};
}

bool isSettled(SpringState state, double target, double epsilon) {
    // Distance alone is not enough: an overshooting spring passes through the target at speed.
    return std::abs(state.value - target) < epsilon && std::abs(state.velocity) < 8 * epsilon;
}

} // namespace quarl::Spring
