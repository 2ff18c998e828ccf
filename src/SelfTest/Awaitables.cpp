// The real-time pause of the self-test.
#include "SelfTest/Awaitables.h"

#include <cmath>

namespace quarl::selftest {

SleepAwaiter::SleepAwaiter(double seconds)
    : milliseconds_(std::isfinite(seconds) && seconds > 0 ? static_cast<int>(std::min(seconds, 86400.0) * 1000.0)
                                                           : 0) {}

// The step resumes from inside the timer's own signal and ends this awaiter there: the timer goes
// later, not under its own emission.
SleepAwaiter::~SleepAwaiter() {
    if (timer_) {
        timer_->stop();
        QObject::disconnect(timer_.get(), nullptr, nullptr, nullptr);
        timer_.release()->deleteLater();
    }
}

void SleepAwaiter::await_suspend(std::coroutine_handle<> handle) {
    timer_ = std::make_unique<QTimer>();
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [handle] { handle.resume(); });
    timer_->start(milliseconds_);
}

} // namespace quarl::selftest
