#pragma once
// The application's real clock.

#include "System/Time/Clock.h"

#include <QElapsedTimer>
#include <QObject>

namespace quarl {

// The real clock: monotonic time since the process's first use of it, delays through Qt timers
// on the main thread's event loop.
class SystemClock final : public Clock {
public:
    SystemClock();
    ~SystemClock() override;

    // The one clock of the running application (created on first use, on the main thread).
    static SystemClock& shared();

    double now() const override;

protected:
    void schedule(double seconds, std::function<void()> fire) override;

private:
    QElapsedTimer elapsed_;
    QObject context_; // receiver that keeps the timers on the thread that made the clock
};

} // namespace quarl
