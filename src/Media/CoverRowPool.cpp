// CoverRowPool: the thread pool the default-cover renderers hand their rows to.
#include "Media/CoverRowPool.h"

#include "Media/ArtGate.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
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
// Renderings handed to startRendering that have not ended (queued ones included).
std::atomic<int> renderingsInFlight{0};

// Raises the calling thread's nice value once, to the main thread's plus the increment; the pool's
// threads keep it for their whole life, as an ordinary user may lower a priority but never raise it
// again. A thread starts with the nice value of the thread that made it, so a row thread made by a
// lowered rendering thread is lowered already and goes no lower. On Linux the nice value of
// PRIO_PROCESS with a thread id belongs to that thread alone (with the process id, to the main thread).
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

// The threads lone and waited-for renderings run on, never lowered: two, so that the cover of the
// song now playing need not wait for a lone rendering begun before it (only one rendering can be
// alone; the songs now playing follow each other). The application's end waits for them as for
// the others.
QThreadPool& loneRendering() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(2);
        qAddPostRoutine([] {
            stopping.store(true, std::memory_order_relaxed);
            loneRendering().clear();
            loneRendering().waitForDone();
        });
        return made;
    }();
    return *pool;
}

} // namespace

void CoverRowPool::startRendering(std::function<void()> rendering, bool waitedFor) {
    const bool alone = renderingsInFlight.fetch_add(1, std::memory_order_acq_rel) == 0 &&
                       ArtGate::shared().waiting() == 0;
    auto run = [rendering = std::move(rendering)] {
        // Counted out however the rendering ends.
        struct Ended {
            ~Ended() { renderingsInFlight.fetch_sub(1, std::memory_order_acq_rel); }
        } ended;
        rendering();
    };
    if (alone || waitedFor) {
        loneRendering().start(std::move(run));
        return;
    }
    renderings().start([run = std::move(run)] {
        lowerThisThreadOnce();
        run();
    });
}

CoverRowPool::CoverRowPool(int threads) {
    pool_.setMaxThreadCount(std::max(1, threads));
}

void CoverRowPool::stopAll() {
    stopping.store(true, std::memory_order_relaxed);
    renderings().clear();
    loneRendering().clear();
    QDeadlineTimer deadline(3000);
    renderings().waitForDone(static_cast<int>(deadline.remainingTime()));
    loneRendering().waitForDone(static_cast<int>(deadline.remainingTime()));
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
