#pragma once
// FramePacing: the verdict mark of a measured stretch of display refresh.

#include <string>

namespace quarl {

// The mark of a refresh measurement: "–" when the window was not seen unobscured (nothing is
// judged), "✓" when the refresh reached 85 % of the screen's highest rate (a rate of 0 or 1 counts
// as 1) and the slow intervals stay within 2 below 100 intervals, else within one in 50.
std::string pacingMark(bool windowVisible, double fps, double screenHz, int slow, int intervals);

} // namespace quarl
