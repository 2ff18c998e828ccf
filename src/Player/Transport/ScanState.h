#pragma once
// ScanState: the hold-to-scan concern's state.

#include "System/Time/DelayTask.h"

#include <optional>

namespace quarl {

// Where hold-to-scan stands: the held arrow key, the running scan with its loop, and the volume
// fade (out at the start, in at the end). Times are the player clock's monotonic seconds.
struct ScanState {
    struct KeyDown {
        int direction = 0;
        double at = 0; // time of the key's first key-down
    };

    int direction = 0;  // 0 while no scan runs, else -1 or +1
    double rate = 0;    // media seconds per second: 0 idle, 2 … 32 scanning
    double endedAt = 0; // time of the last end of a scan, 0 before the first
    std::optional<KeyDown> keyDown;
    // The scan loop's next tick and the fade's next step: cancelling one stops its chain.
    DelayTask loop;
    DelayTask fade;
    // Generation of the running loop and fade, so that a step of a stopped chain does nothing.
    int loopGeneration = 0;
    int fadeGeneration = 0;
};

} // namespace quarl
