// The real clock over QElapsedTimer and Qt timers.
#include "System/Time/SystemClock.h"

#include <QTimer>

#include <cmath>

namespace quarl {

SystemClock::SystemClock() {
    elapsed_.start();
}

SystemClock::~SystemClock() = default;

SystemClock& SystemClock::shared() {
    static SystemClock clock;
    return clock;
}

double SystemClock::now() const {
    return static_cast<double>(elapsed_.nsecsElapsed()) / 1e9;
}

void SystemClock::schedule(double seconds, std::function<void()> fire) {
    // Whole milliseconds, rounded up so a body never runs before its delay has passed.
    double ms = std::ceil(seconds * 1000.0);
    int msec = ms > 2.0e9 ? 2000000000 : static_cast<int>(ms);
    QTimer::singleShot(msec, Qt::PreciseTimer, &context_, std::move(fire));
}

} // namespace quarl
