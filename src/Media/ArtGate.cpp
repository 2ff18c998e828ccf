// ArtGate: at most four cover renderings at once, waiters served first in, first out.
#include "Media/ArtGate.h"

#include <algorithm>
#include <future>
#include <unordered_map>

namespace quarl {

ArtGate& ArtGate::shared() {
    static ArtGate gate;
    return gate;
}

void ArtGate::acquire(std::function<void(PermitHandle)> work, std::string tag) {
    {
        std::lock_guard guard(lock_);
        if (free_ <= 0 || holds_ > 0) {
            waiters_.emplace_back(std::move(tag), std::move(work));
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

ArtGate::HoldHandle ArtGate::hold() {
    std::lock_guard guard(lock_);
    ++holds_;
    return HoldHandle(new Hold(*this));
}

bool ArtGate::held() const {
    std::lock_guard guard(lock_);
    return holds_ > 0;
}

void ArtGate::putFirst(const std::vector<std::string>& tags) {
    std::unordered_map<std::string, size_t> rank;
    for (size_t i = 0; i < tags.size(); ++i) {
        rank.try_emplace(tags[i], i);
    }
    std::lock_guard guard(lock_);
    std::stable_sort(waiters_.begin(), waiters_.end(), [&rank](const Waiter& a, const Waiter& b) {
        const auto ra = rank.find(a.first);
        const auto rb = rank.find(b.first);
        const size_t last = rank.size();
        return (ra != rank.end() ? ra->second : last) < (rb != rank.end() ? rb->second : last);
    });
}

std::vector<std::function<void(ArtGate::PermitHandle)>> ArtGate::takeRunnable() {
    std::vector<std::function<void(PermitHandle)>> runnable;
    while (holds_ == 0 && free_ > 0 && !waiters_.empty()) {
        runnable.push_back(std::move(waiters_.front().second));
        waiters_.pop_front();
        --free_;
    }
    return runnable;
}

void ArtGate::endHold() {
    std::vector<std::function<void(PermitHandle)>> runnable;
    {
        std::lock_guard guard(lock_);
        --holds_;
        runnable = takeRunnable();
    }
    for (auto& work : runnable) {
        work(PermitHandle(new Permit(*this)));
    }
}

void ArtGate::release() {
    std::function<void(PermitHandle)> next;
    {
        std::lock_guard guard(lock_);
        if (waiters_.empty() || holds_ > 0) {
            ++free_;
            return;
        }
        next = std::move(waiters_.front().second);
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
