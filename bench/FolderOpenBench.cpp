// Opening a folder of 10,000 tiny files: the longest time the GUI thread's event loop stalls
// (target below 50 ms) while the folder is listed in the background and its items applied.
#include "Support/ControllerHarness.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <fstream>

using namespace quarl;
using namespace quarl::testing;

namespace {

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "FolderOpenBench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

void BM_OpenFolderOfTenThousandFiles(benchmark::State& state) {
    application();
    Harness h;
    const auto folder = h.path("huge");
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 10000; ++i) {
        std::ofstream(folder / ("track " + std::to_string(i) + ".mp3")) << "x";
    }
    double worstMs = 0;
    for (auto _ : state) {
        auto& c = h.make();
        // A 1 ms ticker on the GUI thread: the gap between ticks is how long the loop was blocked.
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        qint64 longest = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        ticker.start();
        const qint64 before = clock.nsecsElapsed();
        c.openListed({Url::fromFilePath(folder.string())}, true);
        longest = std::max(longest, clock.nsecsElapsed() - before);
        last = clock.nsecsElapsed();
        while (c.isListingFiles()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        }
        QCoreApplication::processEvents();
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        benchmark::DoNotOptimize(c.queue().count());
        if (c.queue().count() != 10000) {
            state.SkipWithError("not every file was queued");
        }
        worstMs = std::max(worstMs, static_cast<double>(longest) / 1e6);
    }
    state.counters["longestStallMs"] = worstMs;
}

} // namespace

BENCHMARK(BM_OpenFolderOfTenThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(5);

