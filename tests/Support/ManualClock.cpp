// The hand-moved clock's due-time queue.
#include "Support/ManualClock.h"

#include <algorithm>

namespace quarl {

void ManualClock::schedule(double seconds, std::function<void()> fire) {
    timers_.push_back(Timer{now_ + seconds, nextOrder_++, std::move(fire)});
}

void ManualClock::advance(double seconds) {
    const double end = now_ + std::max(0.0, seconds);
    for (;;) {
        // Searched afresh on each round, since a fired body may have scheduled work due before the
        // rest.
        auto next = std::min_element(timers_.begin(), timers_.end(), [](const Timer& a, const Timer& b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
        if (next == timers_.end() || next->due > end) {
            break;
        }
        // Taken out of the list before it fires, because the body may call `schedule`, which can
        // reallocate `timers_` and invalidate `next`.
        Timer timer = std::move(*next);
        timers_.erase(next);
        now_ = std::max(now_, timer.due);
        timer.fire();
    }
    now_ = end;
}

} // namespace quarl
