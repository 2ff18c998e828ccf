// CoverRowPool: the thread pool the default-cover renderers hand their rows to.
#include "Media/CoverRowPool.h"

#include "Media/ArtGate.h"

#include <QCoreApplication>
#include <QSemaphore>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>

namespace quarl {

namespace {

std::atomic<bool> stopping{false};

// Lowers the calling thread once, for its whole life: it takes the idle scheduling class, so it runs
// only on cores that nothing else of the player (nor of the rest of the system) wants, and gives
// way at once when the window's threads wake; the threads it makes start in the ordinary class.
// Its nice value is also raised to the main thread's plus the increment, which is what remains
// where the idle class is refused; an ordinary user may lower a priority but never raise it
// again, so the thread stays lowered. A thread starts with the nice value of the thread that made
// it, so a row thread made by a lowered rendering thread is lowered already and goes no lower. On
// Linux the nice value of PRIO_PROCESS with a thread id belongs to that thread alone (with the
// process id, to the main thread), as does the scheduling class of the calling thread.
void lowerThisThreadOnce() {
    thread_local bool lowered = false;
    if (lowered) {
        return;
    }
    lowered = true;
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, tid);
    const int main = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
    const int wanted = std::min(19, main + CoverRowPool::niceIncrement);
    if (errno == 0 && wanted > now) {
        ::setpriority(PRIO_PROCESS, tid, wanted);
    }
    const sched_param none{};
    ::sched_setscheduler(0, SCHED_IDLE | SCHED_RESET_ON_FORK, &none);
}

// The threads whole renderings run on: one for each rendering the gate lets run at once. The
// application's end waits for them, as it does for its global pool, while the libraries they paint
// with are still there: the renderings running skip their remaining rows, the others are dropped.
// The pool itself is never destroyed (its idle threads end with the process).
QThreadPool& renderings() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(ArtGate::defaultPermits);
        qAddPostRoutine([] {
            stopping.store(true, std::memory_order_relaxed);
            renderings().clear();
            renderings().waitForDone();
        });
        return made;
    }();
    return *pool;
}

} // namespace

void CoverRowPool::startRendering(std::function<void()> rendering) {
    renderings().start([rendering = std::move(rendering)] {
        lowerThisThreadOnce();
        rendering();
    });
}

CoverRowPool::CoverRowPool(int threads) {
    pool_.setMaxThreadCount(std::max(1, threads));
}

void CoverRowPool::stopAll() {
    stopping.store(true, std::memory_order_relaxed);
    renderings().clear();
    renderings().waitForDone(3000);
}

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
