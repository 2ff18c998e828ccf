#pragma once
// Frame ticks as the controller sees them; `FrameClock` implements it.

#include <functional>
#include <string>

namespace quarl {

// The display-linked frame clock as the controller sees it: subscribers get (time step, now)
// once per frame and leave by returning false. The running player uses `FrameClock`; tests
// drive frames by hand.
class FrameTicker {
public:
    using Tick = std::function<bool(double dt, double now)>;
    virtual ~FrameTicker() = default;
    // Registers a tick and returns its identifier.
    virtual std::string subscribe(Tick tick) = 0;
    // Removes a subscriber; an unknown identifier is ignored.
    virtual void unsubscribe(const std::string& id) = 0;
};

} // namespace quarl
