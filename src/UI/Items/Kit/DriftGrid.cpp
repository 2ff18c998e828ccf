// DriftGrid: refreshes on the drift clock's ticks.
#include "UI/Items/Kit/DriftGrid.h"

#include "UI/Items/Kit/DriftClock.h"

#include <utility>

namespace quarl {

// Merges refresh requests into one flag: request() sets it while the clock runs, and flush(),
// connected to both ticked and stopped, spends it.
DriftGrid::DriftGrid(DriftClock& clock, std::function<void()> refresh, QObject* parent)
    : QObject(parent), clock_(clock), refresh_(std::move(refresh)) {
    connect(&clock_, &DriftClock::ticked, this, &DriftGrid::flush);
    connect(&clock_, &DriftClock::stopped, this, &DriftGrid::flush);
}

void DriftGrid::request() {
    if (clock_.running()) {
        pending_ = true;
        return;
    }
    pending_ = false;
    refresh_();
}

void DriftGrid::flush() {
    if (pending_) {
        // Cleared before the callback, so a request made inside it is kept for the next tick.
        pending_ = false;
        refresh_();
    }
}

} // namespace quarl
