#pragma once
// TransitionPacing: a measured transition judged against the frame period this renderer reaches:
// an interval longer than 1.8 periods is a slow frame, and a transition passes with at least one
// interval and at most three slow ones (more where the machine itself hiccups). A transition
// that is slow all through is thus slow in every frame.

#include <span>
#include <string>

namespace quarl::selftest {

struct TransitionPacing {
    int frames = 0;
    int slow = 0;
    int allowed = 3; // slow frames that still pass
    double periodMs = 0;
    bool passed = false;

    // Against the frame clock's period alone.
    static TransitionPacing judge(std::span<const double> intervals, double period);
    // Against the period the window reached in this run, redrawn on every frame in a still state
    // (the median of `reference`, never shorter than the clock's period); beyond the three slow
    // frames, as many pass as the reference's own share of slow intervals (this machine's
    // hiccups) gives for the transition's frames, that share widened by `waitScale` (≥ 1).
    static TransitionPacing judge(std::span<const double> intervals, double period, std::span<const double> reference,
                                  double waitScale);
    // "n 帧，慢帧 k（长于 1.8 × 16.7 ms；至多 3）" or "没有记到一帧".
    std::string text() const;
};

} // namespace quarl::selftest
