// CoverRowPool: the thread pool the default-cover renderers hand their rows to.
#include "Media/CoverRowPool.h"

#include <QSemaphore>

#include <algorithm>
#include <atomic>

namespace quarl {

CoverRowPool::CoverRowPool(int threads) {
    pool_.setMaxThreadCount(std::max(1, threads));
}

void CoverRowPool::forEach(int count, const std::function<void(int)>& body) const {
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed)) {
            body(i);
        }
    };
    const int helpers = std::min(pool_.maxThreadCount(), count) - 1;
    QSemaphore done;
    for (int h = 0; h < helpers; ++h) {
        pool_.start([&] {
            work();
            done.release();
        });
    }
    work();
    done.acquire(std::max(0, helpers));
}

} // namespace quarl
