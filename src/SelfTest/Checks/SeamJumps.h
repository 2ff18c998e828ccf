#pragma once
// SeamJumps: the largest sample steps at the seams of a rendered loop and elsewhere in it.

#include "PlayerCore/Analysis/LoopSeam.h"

#include <array>
#include <optional>

namespace quarl {

// A loop rendered from 0.2 s before A, through B, back to A three times and on to 0.2 s after B
// holds three seams. This is the largest step between neighbouring samples (of one channel) at
// those seams and the largest anywhere else: an aligned seam is no louder than the sound itself.
struct SeamJumps {
    // The lead-in before A of such a render, in seconds.
    static constexpr double lead = 0.2;
    // Frames this close to a seam frame (closer than 4) belong to the seam.
    static constexpr int reach = 4;

    int frames = 0;
    float seam = 0;
    float natural = 0;

    // The frames at which the render reaches B: after the lead-in and one, two and three loops.
    static std::array<long long, 3> seamFrames(double a, double b, int rate);
    // The jumps of a render of the loop a → b; none for a render without a frame.
    static std::optional<SeamJumps> measure(const LoopSeam::Audio& render, double a, double b);

    // seam / natural, 0 without a natural step.
    float ratio() const;
    // The aligned seam passes when it is at most 5 % (and a hair) above the natural steps.
    bool seamInaudible() const;
};

} // namespace quarl
