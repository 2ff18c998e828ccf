// PooledSpectrum: the whole-track spectrum of a signal in memory, measured on the worker pool.
#include "Media/PooledSpectrum.h"

#include "PlayerCore/Analysis/SpectrumStretches.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace quarl::PooledSpectrum {

AudioSpectrum analyze(std::span<const float> mono, int sampleRate, double fps) {
    SpectrumStretches stretches(mono, sampleRate, fps,
                                static_cast<unsigned>(std::max(1, QThread::idealThreadCount())));
    const size_t count = stretches.count();
    // The calling thread and every helper take the next stretch not taken yet. Helpers start only on
    // pool threads that are free at once, never queued: waiting for them from inside a pool task
    // cannot starve the pool, and with no free thread the caller measures every stretch itself.
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t k = next.fetch_add(1); k < count; k = next.fetch_add(1)) {
            stretches.measure(k);
        }
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    QSemaphore done;
    int helpers = 0;
    for (size_t h = 1; h < count; ++h) {
        if (!pool->tryStart([&] {
                work();
                done.release();
            })) {
            break;
        }
        ++helpers;
    }
    work();
    done.acquire(helpers);
    return stretches.merge();
}

} // namespace quarl::PooledSpectrum
