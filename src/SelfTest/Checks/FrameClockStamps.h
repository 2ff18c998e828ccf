#pragma once
// FrameClockStamps: the display's own frame intervals, read from a frame clock's tick times.

#include "System/Frames/FrameTicker.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace quarl {

// Notes the time of every tick of a frame clock from construction to `finish()`. The intervals
// between those times are what the display took; the clock's own time steps are clamped to a
// tenth of a second (right for animations, which must not leap), and a clamped step can never
// show a frame that took longer.
class FrameClockStamps {
public:
    explicit FrameClockStamps(FrameTicker& clock);
    // The shared frame clock of the application.
    FrameClockStamps();
    ~FrameClockStamps();

    FrameClockStamps(const FrameClockStamps&) = delete;
    FrameClockStamps& operator=(const FrameClockStamps&) = delete;

    // Stops noting and returns the intervals between the noted ticks, in seconds.
    std::vector<double> finish();

    // The differences of consecutive times.
    static std::vector<double> intervals(std::span<const double> stamps);

private:
    FrameTicker& clock_;
    std::shared_ptr<std::vector<double>> stamps_;
    std::string id_;
};

} // namespace quarl
