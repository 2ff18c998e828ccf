// FrameClockStamps: the display's own frame intervals, read from a frame clock's tick times.
#include "SelfTest/Checks/FrameClockStamps.h"

#include "System/Frames/FrameClock.h"

namespace quarl {

// Subscribes to a frame clock and appends each tick's second argument to a vector; finish() ends
// the subscription and turns the stored times into gaps.
FrameClockStamps::FrameClockStamps(FrameTicker& clock)
    : clock_(clock), stamps_(std::make_shared<std::vector<double>>()) {
    // The callback shares ownership of the vector and does not capture this, so it touches no
    // member.
    id_ = clock_.subscribe([stamps = stamps_](double, double now) {
        stamps->push_back(now);
        return true;
    });
}

FrameClockStamps::FrameClockStamps() : FrameClockStamps(FrameClock::shared()) {}

FrameClockStamps::~FrameClockStamps() {
    if (!id_.empty()) {
        clock_.unsubscribe(id_);
    }
}

std::vector<double> FrameClockStamps::finish() {
    if (!id_.empty()) {
        clock_.unsubscribe(id_);
        // An empty id tells the destructor there is nothing left to unsubscribe.
        id_.clear();
    }
    return intervals(*stamps_);
}

std::vector<double> FrameClockStamps::intervals(std::span<const double> stamps) {
    std::vector<double> gaps;
    for (size_t i = 1; i < stamps.size(); ++i) {
        gaps.push_back(stamps[i] - stamps[i - 1]);
    }
    return gaps;
}

} // namespace quarl
