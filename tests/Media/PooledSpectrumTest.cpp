// The spectrum with its stretches on the worker pool: the same bytes as the analysis in one go, also
// when every pool thread is itself busy computing one.
#include "Media/PooledSpectrum.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

using namespace quarl;

namespace {

// 75 s (four stretches) of a tone whose loudness changes along the track, so that each stretch differs.
std::vector<float> swelling(int rate) {
    std::vector<float> x(static_cast<size_t>(rate) * 75);
    for (size_t k = 0; k < x.size(); ++k) {
        const double t = static_cast<double>(k) / rate;
        x[k] = static_cast<float>((0.2 + 0.7 * std::fabs(std::sin(t / 9))) * std::sin(2 * M_PI * 440 * t));
    }
    return x;
}

} // namespace

TEST(PooledSpectrum, GivesTheAnalysisOfOneGo) {
    const int rate = 22050;
    const auto x = swelling(rate);
    const AudioSpectrum whole = AudioSpectrum::analyze(x, rate, AudioSpectrum::defaultFPS);
    ASSERT_GT(whole.frameCount, 4 * 2048);
    EXPECT_EQ(PooledSpectrum::analyze(x, rate, AudioSpectrum::defaultFPS), whole);
    const std::vector<float> tiny(1000, 0.1f);
    EXPECT_EQ(PooledSpectrum::analyze(tiny, rate, 120), AudioSpectrum::analyze(tiny, rate, 120));
}

// Analyses started from pool tasks that fill the whole pool finish: a caller never waits for a pool
// thread that is not free.
TEST(PooledSpectrum, FinishesFromInsideAFullPool) {
    const int rate = 22050;
    const auto x = swelling(rate);
    const AudioSpectrum whole = AudioSpectrum::analyze(x, rate, AudioSpectrum::defaultFPS);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int tasks = std::max(2, pool->maxThreadCount());
    std::atomic<int> same{0};
    for (int i = 0; i < tasks; ++i) {
        pool->start([&] {
            if (PooledSpectrum::analyze(x, rate, AudioSpectrum::defaultFPS) == whole) {
                same.fetch_add(1);
            }
        });
    }
    pool->waitForDone();
    EXPECT_EQ(same.load(), tasks);
}
