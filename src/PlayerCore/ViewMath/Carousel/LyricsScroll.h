#pragma once
// LyricsScroll: the lyrics list's scroll toward the current line, a spring stepped frame by frame.

#include "PlayerCore/ViewMath/Shared/Spring.h"

namespace quarl {

// The list's scroll offset (points) springing toward the offset that centres the current line.
// It moves only while it is not at rest; once within half a point of the target (and slower than
// 4 pt/s) it lands exactly on it and stays, so a still list needs no more frames.
class LyricsScroll {
public:
    // The spring of a change of the current line.
    static constexpr SpringParameters spring{0.55, 0.86};
    // How close counts as arrived, in points.
    static constexpr double restDistance = 0.5;

    double offset() const { return state_.value; }
    double target() const { return target_; }
    bool moving() const { return moving_; }

    // Puts the list at `offset` at once (the list came on screen, or the user scrolled it).
    void jump(double offset);
    // Springs from the present offset and velocity toward `offset`.
    void moveTo(double offset);
    // Advances the spring by `dt` seconds; returns whether it is still moving. A `dt` that is not
    // greater than 0 changes nothing.
    bool step(double dt);

private:
    SpringState state_;
    double target_ = 0;
    bool moving_ = false;
};

} // namespace quarl
