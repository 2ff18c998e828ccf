// The eventfd wake-up of the GUI thread.
#include "Engine/Threads/ThreadWakeup.h"

#include <cstdint>

#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

namespace quarl {

ThreadWakeup::ThreadWakeup(std::function<void()> handler) : handler_(std::move(handler)) {
    fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd_ < 0) {
        qFatal("eventfd failed"); // the process is out of descriptors; nothing could be delivered
    }
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { activated(); });
}

ThreadWakeup::~ThreadWakeup() {
    notifier_.reset();
    ::close(fd_);
}

void ThreadWakeup::wake() {
    const uint64_t one = 1;
    // A full counter (never in practice) still leaves the descriptor readable, so no wake is lost.
    [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
}

void ThreadWakeup::activated() {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(fd_, &count, sizeof count);
    handler_();
}

} // namespace quarl
