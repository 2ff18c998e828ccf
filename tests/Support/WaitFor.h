#pragma once
// waitFor: the tests' one wait. It runs the event loop until a condition holds.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace quarl::testing {

// Runs the event loop (deferred deletes included) until `done()` holds. It sleeps while no event
// comes, but looks at least every 20 ms, for conditions that another thread sets without posting
// an event. `limitMs` only ends a test that hangs; it is no time budget. Returns false when
// the limit ran out first. Sanitized builds run several times slower, so they get four times the limit.
template <typename Done> [[nodiscard]] bool waitFor(Done&& done, int limitMs = 120000) {
    if (done()) {
        return true;
    }
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    limitMs *= 4;
#endif
    const QDeadlineTimer deadline(limitMs);
    QTimer wake;
    wake.start(20);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace quarl::testing
