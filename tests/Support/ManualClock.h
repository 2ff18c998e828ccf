#pragma once
// A clock moved by hand, for tests.

#include "System/Time/Clock.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace quarl {

// A clock that moves only when told to: `advance` runs every delayed body that falls due, in the
// order of their due times (equal times in the order they were scheduled). For tests.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1000.0) : now_(start) {}

    double now() const override { return now_; }

    // Moves time forward by `seconds`, running the bodies that fall due on the way; a body that
    // schedules more work within the span sees it run too.
    void advance(double seconds);
    // Number of scheduled bodies not yet run (cancelled ones included until their time comes).
    size_t scheduledCount() const { return timers_.size(); }

protected:
    void schedule(double seconds, std::function<void()> fire) override;

private:
    struct Timer {
        double due;
        uint64_t order;
        std::function<void()> fire;
    };
    double now_;
    uint64_t nextOrder_ = 0;
    std::vector<Timer> timers_;
};

} // namespace quarl
