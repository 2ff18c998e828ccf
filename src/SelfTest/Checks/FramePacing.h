#pragma once
// FramePacing: the verdict mark of a measured stretch of display refresh.

#include <string>

namespace quarl {

// What the renderer reached in a motion's own states with nothing moving and the window redrawn
// on every frame, measured in slices between the motion's steps: its refresh and its slow
// intervals (each longer than 1.8 × that measurement's median) among its intervals.
struct RedrawReference {
    double fps = 0;
    int slow = 0;
    int intervals = 0;
};

// The mark of a refresh measurement: "–" when the window was not seen unobscured (nothing is
// judged). Otherwise "✓" when the refresh reached 85 % of the rate the window can be drawn at
// here and now — the screen's highest rate (0 or 1 counts as 1), or the reference's when that is
// lower — and the slow intervals stay within 2 below 100 intervals, else within one in 50, plus
// the reference's own share of slow intervals (this machine's hiccups at that moment) for as many
// intervals. No wait factor enters: a factor stretches waits, never the rate a motion must reach.
std::string pacingMark(bool windowVisible, double fps, double screenHz, int slow, int intervals,
                       const RedrawReference& reference);

// The rule without a reference: the screen's rate and the fixed counts of slow intervals.
std::string pacingMark(bool windowVisible, double fps, double screenHz, int slow, int intervals);

} // namespace quarl
