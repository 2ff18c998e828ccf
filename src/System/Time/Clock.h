#pragma once
// The controller's time source and delays; `SystemClock` implements it.

#include "System/Time/DelayTask.h"

#include <functional>

namespace quarl {

// The time source of the application module: a monotonic clock in seconds and the delay utility
// built on it. The running player uses `SystemClock`; tests drive a `ManualClock`.
class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic time in seconds (the same clock for every "now" of the controller).
    virtual double now() const = 0;

    // Runs `body` on the main thread `seconds` from now unless the returned task is cancelled first;
    // a cancellation after the body started has no effect. The delay is taken as at least 0; a
    // non-finite delay counts as 0.
    DelayTask after(double seconds, std::function<void()> body);

protected:
    // Arranges for `fire` to be called once, `seconds` (finite, ≥ 0) from now, on the main thread.
    virtual void schedule(double seconds, std::function<void()> fire) = 0;
};

} // namespace quarl
