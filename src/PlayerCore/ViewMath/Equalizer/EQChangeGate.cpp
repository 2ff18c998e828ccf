// The equalizer's change gate.
#include "PlayerCore/ViewMath/Equalizer/EQChangeGate.h"

#include <algorithm>
#include <utility>

namespace quarl {

void EQChangeGate::propose(int fader, double value) {
    auto waiting = std::find_if(pending_.begin(), pending_.end(), [&](const Change& c) { return c.fader == fader; });
    if (waiting != pending_.end()) {
        // A replaced value keeps its fader's place, so the order is that of first proposals since
        // the last take.
        waiting->value = value;
    } else {
        pending_.push_back({fader, value});
    }
}

// The exchange leaves an empty list behind, so each change is handed over once.
std::vector<EQChangeGate::Change> EQChangeGate::take() { return std::exchange(pending_, {}); }

} // namespace quarl
