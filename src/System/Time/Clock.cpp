// The delay utility over a clock.
#include "System/Time/Clock.h"

#include <cmath>
#include <memory>

namespace quarl {

// Hands the body to the virtual schedule inside a closure that shares its state with the returned
// handle. Cancelling sets a flag read at fire time; the scheduled call still arrives.
DelayTask Clock::after(double seconds, std::function<void()> body) {
    auto state = std::make_shared<DelayTask::State>();
    double delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    schedule(delay, [state, body = std::move(body)] {
        if (state->cancelled || state->fired) {
            return;
        }
        state->fired = true;
        if (body) {
            body();
        }
    });
    return DelayTask(state);
}

} // namespace quarl
