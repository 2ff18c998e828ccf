// ArtGate: at most four cover renderings at once, waiters served first in, first out.
#include "Media/ArtGate.h"

#include <future>

namespace quarl {

ArtGate& ArtGate::shared() {
    static ArtGate gate;
    return gate;
}

void ArtGate::acquire(std::function<void(PermitHandle)> work) {
    {
        std::lock_guard guard(lock_);
        if (free_ <= 0) {
            waiters_.push_back(std::move(work));
            return;
        }
        --free_;
    }
    work(PermitHandle(new Permit(*this)));
}

ArtGate::PermitHandle ArtGate::acquireBlocking() {
    std::promise<PermitHandle> granted;
    auto result = granted.get_future();
    acquire([&granted](PermitHandle permit) { granted.set_value(std::move(permit)); });
    return result.get();
}

void ArtGate::release() {
    std::function<void(PermitHandle)> next;
    {
        std::lock_guard guard(lock_);
        if (waiters_.empty()) {
            ++free_;
            return;
        }
        next = std::move(waiters_.front());
        waiters_.pop_front();
    }
    // The permit passes to the oldest waiter without going back to the free count.
    next(PermitHandle(new Permit(*this)));
}

int ArtGate::freePermits() const {
    std::lock_guard guard(lock_);
    return free_;
}

size_t ArtGate::waiting() const {
    std::lock_guard guard(lock_);
    return waiters_.size();
}

} // namespace quarl
