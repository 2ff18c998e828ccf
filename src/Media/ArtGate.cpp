// ArtGate: at most four cover renderings at once, waiters served first in, first out, and one more
// kept for the cover the window waits for.
#include "Media/ArtGate.h"

#include <algorithm>
#include <future>
#include <unordered_map>

namespace quarl {

ArtGate& ArtGate::shared() {
    // Built on the first call; C++ makes that initialisation run once even when several threads
    // arrive together.
    static ArtGate gate;
    return gate;
}

void ArtGate::acquire(std::function<void(PermitHandle)> work, std::string tag, bool waitedFor) {
    bool kept = false;
    {
        std::lock_guard guard(lock_);
        // No newcomer overtakes a waiter here: release and endHold drain the queue under the same
        // lock, so a free permit with no hold means nobody is waiting.
        if (holds_ == 0 && free_ > 0) {
            --free_;
        } else if (waitedFor && keptFree_) {
            // This branch ignores holds_, which lets a waited-for call start while the gate is
            // held.
            keptFree_ = false;
            kept = true;
        } else {
            waiters_.push_back(Waiter{std::move(tag), std::move(work), waitedFor});
            return;
        }
    }
    // Runs after the lock is dropped, because `work` may let go of its permit at once and
    // release() locks the same non-recursive mutex.
    work(PermitHandle(new Permit(*this, kept)));
}

ArtGate::PermitHandle ArtGate::acquireBlocking() {
    std::promise<PermitHandle> granted;
    auto result = granted.get_future();
    // Capturing the promise by reference works because this frame stays blocked in get() until the
    // permit arrives.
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
        // A repeated tag keeps its first rank: for b, a, b the ranks are b 0 and a 1, and unlisted
        // waiters get 2.
        rank.try_emplace(tags[i], i);
    }
    std::lock_guard guard(lock_);
    std::stable_sort(waiters_.begin(), waiters_.end(), [&rank](const Waiter& a, const Waiter& b) {
        const auto ra = rank.find(a.tag);
        const auto rb = rank.find(b.tag);
        const size_t last = rank.size();
        return (ra != rank.end() ? ra->second : last) < (rb != rank.end() ? rb->second : last);
    });
}

std::vector<ArtGate::Grant> ArtGate::takeRunnable() {
    std::vector<Grant> runnable;
    while (holds_ == 0 && free_ > 0 && !waiters_.empty()) {
        runnable.push_back(Grant{std::move(waiters_.front().work), false});
        waiters_.pop_front();
        --free_;
    }
    // Looked at after the ordinary permits are dealt out, so a waited-for call that just got one
    // of those leaves the kept permit unused.
    if (keptFree_) {
        const auto waited = std::find_if(waiters_.begin(), waiters_.end(), [](const Waiter& w) { return w.waitedFor; });
        if (waited != waiters_.end()) {
            runnable.push_back(Grant{std::move(waited->work), true});
            waiters_.erase(waited);
            keptFree_ = false;
        }
    }
    return runnable;
}

void ArtGate::run(std::vector<Grant> grants) {
    for (Grant& grant : grants) {
        // The counts were already lowered in takeRunnable, so the permit only has to give its
        // place back.
        grant.work(PermitHandle(new Permit(*this, grant.kept)));
    }
}

void ArtGate::endHold() {
    std::vector<Grant> runnable;
    {
        std::lock_guard guard(lock_);
        --holds_;
        // Yields no ordinary grants while another hold remains.
        runnable = takeRunnable();
    }
    run(std::move(runnable));
}

void ArtGate::release(bool kept) {
    std::vector<Grant> runnable;
    {
        std::lock_guard guard(lock_);
        if (kept) {
            keptFree_ = true;
        } else {
            ++free_;
        }
        // A returned permit passes straight to the oldest waiter (the kept one to a waited-for one).
        runnable = takeRunnable();
    }
    run(std::move(runnable));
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
