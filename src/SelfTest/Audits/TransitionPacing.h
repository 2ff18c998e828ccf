#pragma once
// TransitionPacing: a measured transition judged against the frame period this renderer reaches:
// an interval longer than 1.8 periods is a slow frame, and a transition passes with at least one
// interval and at most three slow ones (more where the machine itself hiccups). A transition
// that is slow all through is thus slow in every frame.

#include <span>
#include <string>
#include <vector>

namespace quarl::selftest {

// One frame the window drew while a transition was watched: when it was synchronised (seconds on
// a steady clock), whether the moving item was in its motion then, and its geometry and opacity.
struct MotionFrame {
    double at = 0;
    bool moving = false;
    double x = 0, y = 0, width = 0, height = 0;
    double opacity = 0;
    double backdrop = 0;
};

struct TransitionPacing {
    int frames = 0;
    int motionFrames = 0;  // frames in which the moving item changed (judged by judgeMotion)
    bool jumped = false;   // the motion took fewer than three frames
    bool reached = true;   // the layer reached the state the transition leads to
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
    // The intervals between the frames of the motion itself: frames in which the item's geometry
    // or opacity differs from the frame before while it is moving (or just stopped), first to last.
    static std::vector<double> motionIntervals(std::span<const MotionFrame> frames);
    // The motion's intervals judged as above, against the still redraws `reference` (their
    // intervals); it fails as well when the motion took fewer than three frames (a jump to its
    // end) or the layer did not reach its end state (`reached`).
    static TransitionPacing judgeMotion(std::span<const MotionFrame> frames, double period,
                                        std::span<const double> reference, double waitScale, bool reached);
    // "n 帧，慢帧 k（长于 1.8 × 16.7 ms；至多 3）" or "没有记到一帧".
    std::string text() const;
};

} // namespace quarl::selftest
