#pragma once
// Spring: a damped spring.

namespace quarl {

// A damped spring: how fast it swings and how strongly it is damped.
struct SpringParameters {
    // Period of the undamped oscillation in seconds; the angular frequency is 2π / response.
    double response;
    // Ratio to critical damping: below 1 the spring overshoots, 1 is critical, above 1 it creeps.
    double dampingFraction;

    // Clamps: a response below 0.01 s (or NaN) becomes 0.01, a negative or NaN damping becomes 0.
    constexpr SpringParameters(double response, double dampingFraction)
        : response(response >= 0.01 ? response : 0.01),
          dampingFraction(dampingFraction >= 0 ? dampingFraction : 0) {}

    friend constexpr bool operator==(const SpringParameters&, const SpringParameters&) = default;

    static const SpringParameters carouselSnap; // settling after a drag, plain jumps
    static const SpringParameters carouselJump; // the carousel's gentle jumps
    static const SpringParameters lift;         // quicker and bouncier
};

inline constexpr SpringParameters SpringParameters::carouselSnap{0.46, 0.82};
inline constexpr SpringParameters SpringParameters::carouselJump{0.56, 0.86};
inline constexpr SpringParameters SpringParameters::lift{0.38, 0.68};

// The caller-owned state of a spring: its value and velocity (value units per second).
struct SpringState {
    double value = 0;
    double velocity = 0;

    friend constexpr bool operator==(const SpringState&, const SpringState&) = default;
};

// The exact closed-form motion of a damped harmonic oscillator. One long step and many short ones
// reach the same state (up to rounding), so callers may sub-step freely.
namespace Spring {

// The state after `dt` seconds of motion toward `target`; a `dt` that is not greater than 0
// (zero, negative or NaN) returns the state unchanged.
SpringState step(SpringState state, double target, const SpringParameters& params, double dt);

// At rest on the target: |value − target| < epsilon and |velocity| < 8·epsilon, both strict.
bool isSettled(SpringState state, double target, double epsilon);

} // namespace Spring

} // namespace quarl
