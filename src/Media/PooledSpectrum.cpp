// PooledSpectrum: the whole-track spectrum of a signal in memory, measured on the worker pool.
#include "Media/PooledSpectrum.h"

#include "PlayerCore/Analysis/SpectrumStretches.h"

#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <numeric>
#include <vector>

namespace quarl::PooledSpectrum {

AudioSpectrum analyze(std::span<const float> mono, int sampleRate, double fps) {
    SpectrumStretches stretches(mono, sampleRate, fps,
                                static_cast<unsigned>(std::max(1, QThread::idealThreadCount())));
    std::vector<size_t> parts(stretches.count());
    std::iota(parts.begin(), parts.end(), size_t{0});
    // The blocking map runs parts on the calling thread as well and starts pool threads only when
    // they are free, so waiting here from inside a pool task cannot starve the pool.
    QtConcurrent::blockingMap(QThreadPool::globalInstance(), parts,
                              [&stretches](size_t k) { stretches.measure(k); });
    return stretches.merge();
}

} // namespace quarl::PooledSpectrum
