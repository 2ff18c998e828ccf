#pragma once
// ScanTap: what a click on a scan button does, and the rate badge above a scanning button.

#include <string>

namespace quarl::ScanTap {

// A click that comes this soon after a scan ended is the release that ended it.
inline constexpr double quietAfterScan = 0.4;

enum class Action {
    endScan, // a scan runs (either direction): the click ends it
    ignore,  // the release of a hold that just ended a scan
    skip,    // an ordinary click: previous or next item
};

// The click rule of the previous and next buttons; times are the controller clock's seconds.
Action decide(int scanDirection, double now, double scanEndedAt);

// "快进 ×4" (forward) or "快退 ×4" (backward): the whole part of the rate.
std::string badge(int direction, double rate);

} // namespace quarl::ScanTap
