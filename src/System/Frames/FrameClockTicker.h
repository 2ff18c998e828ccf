#pragma once

#include "System/Frames/FrameTicker.h"

namespace quarl {

class FrameClock;

// The controller's frame ticks from the application's display-linked `FrameClock`.
class FrameClockTicker final : public FrameTicker {
public:
    explicit FrameClockTicker(FrameClock& clock);
    std::string subscribe(Tick tick) override;
    void unsubscribe(const std::string& id) override;

private:
    FrameClock& clock_;
};

} // namespace quarl
