// CoverRowPool: the thread pool the default-cover renderers hand their rows to.
#include "Media/CoverRowPool.h"

#include <QSemaphore>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace quarl {

namespace {

std::atomic<bool> stopping{false};

// Raises the calling thread's nice value once; the pool's threads keep it for their whole life, as
// an ordinary user may lower a priority but never raise it again. On Linux the nice value of
// PRIO_PROCESS with a thread id belongs to that thread alone.
void lowerThisThreadOnce() {
    thread_local bool lowered = false;
    if (lowered) {
        return;
    }
    lowered = true;
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, tid);
    if (errno == 0) {
        ::setpriority(PRIO_PROCESS, tid, std::min(19, now + CoverRowPool::niceIncrement));
    }
}

} // namespace

CoverRowPool::CoverRowPool(int threads) {
    pool_.setMaxThreadCount(std::max(1, threads));
}

void CoverRowPool::stopAll() { stopping.store(true, std::memory_order_relaxed); }

bool CoverRowPool::stopped() { return stopping.load(std::memory_order_relaxed); }

void CoverRowPool::forEach(int count, const std::function<void(int)>& body) const {
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            if (stopping.load(std::memory_order_relaxed)) {
                break;
            }
            body(i);
        }
    };
    const int helpers = std::min(pool_.maxThreadCount(), count) - 1;
    QSemaphore done;
    for (int h = 0; h < helpers; ++h) {
        pool_.start([&] {
            lowerThisThreadOnce();
            work();
            done.release();
        });
    }
    work();
    done.acquire(std::max(0, helpers));
}

} // namespace quarl
