#pragma once
// A wake-up of the GUI thread from any other thread.

#include <functional>
#include <memory>

class QSocketNotifier;

namespace quarl {

// Runs a handler on the thread that created this object (the GUI thread), woken from any other
// thread. The wake is an eventfd watched by a QSocketNotifier, so worker threads hand nothing to
// Qt's event queues; the data itself travels under the caller's own lock. Wakes that come before
// the handler runs merge into one run, so the handler takes everything that is pending (or wakes
// again for the rest).
class ThreadWakeup {
public:
    explicit ThreadWakeup(std::function<void()> handler);
    ~ThreadWakeup();

    ThreadWakeup(const ThreadWakeup&) = delete;
    ThreadWakeup& operator=(const ThreadWakeup&) = delete;

    // Any thread; never blocks.
    void wake();

private:
    void activated();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::function<void()> handler_;
};

} // namespace quarl
