// Opening a folder of 10,000 tiny files: the longest time the GUI thread's event loop stalls
// (target below 50 ms) while the folder is listed in the background and its items applied, over
// the controller alone and with the cover carousel's view showing the queue, the longest stalls
// printed. Run it on an X server (e.g. Xvfb) to render the view as the player does.
#include "Support/ControllerHarness.h"
#include "Player/Queue/QueueControl.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>

Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

using namespace quarl;
using namespace quarl::testing;

namespace {

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "FolderOpenBench";
    static char* argv[] = {name, nullptr};
    // On an X server (DISPLAY set) the view renders with OpenGL on its render thread, as in the
    // player; without one offscreen with the software renderer, on the GUI thread.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    } else {
        qputenv("QT_QPA_PLATFORM", "xcb");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }
    static QGuiApplication app(argc, argv);
    return app;
}

void makeFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 10000; ++i) {
        std::ofstream(folder / ("track " + std::to_string(i) + ".mp3")) << "x";
    }
}

// Opens the folder and turns the event loop until the listing is done; the longest gaps between
// the turns of a 1 ms ticker on the GUI thread, longest first.
std::vector<double> openAndMeasure(PlayerController& c, const std::filesystem::path& folder) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    std::vector<double> gaps;
    auto note = [&](qint64 now) {
        gaps.push_back(static_cast<double>(now - last) / 1e6);
        last = now;
    };
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] { note(clock.nsecsElapsed()); });
    ticker.start();
    last = clock.nsecsElapsed();
    c.queueing()->openListed({Url::fromFilePath(folder.string())}, true);
    note(clock.nsecsElapsed());
    while (c.queueing()->isListingFiles()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    QCoreApplication::processEvents();
    note(clock.nsecsElapsed());
    std::sort(gaps.begin(), gaps.end(), std::greater<>());
    return gaps;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void printLongest(const char* what, const std::vector<double>& gaps) {
    std::fprintf(stderr, "%s: longest stalls", what);
    for (size_t i = 0; i < std::min<size_t>(gaps.size(), 8); ++i) {
        std::fprintf(stderr, " %.1f", gaps[i]);
    }
    std::fprintf(stderr, " ms\n");
}

void BM_OpenFolderOfTenThousandFiles(benchmark::State& state) {
    application();
    Harness h;
    const auto folder = h.path("huge");
    makeFolder(folder);
    double worstMs = 0;
    std::vector<double> longest; // each run's longest stall (the first run is the cold one)
    for (auto _ : state) {
        auto& c = h.make();
        const std::vector<double> gaps = openAndMeasure(c, folder);
        benchmark::DoNotOptimize(c.queue().count());
        if (c.queue().count() != 10000) {
            state.SkipWithError("not every file was queued");
        }
        printLongest("controller alone", gaps);
        worstMs = std::max(worstMs, gaps.front());
        longest.push_back(gaps.front());
    }
    state.counters["longestStallMs"] = worstMs;
    state.counters["medianLongestStallMs"] = median(longest);
}

// The same with the carousel's window over the controller, as in the player.
void BM_OpenFolderWithTheCarouselShown(benchmark::State& state) {
    application();
    Harness h;
    const auto folder = h.path("huge");
    makeFolder(folder);
    double worstMs = 0;
    std::vector<double> longest; // each run's longest stall (the first run is the cold one)
    for (auto _ : state) {
        auto& c = h.make();
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&c)}});
        engine.load(QUrl(QStringLiteral("qrc:/carouselstage/CarouselStage.qml")));
        if (engine.rootObjects().isEmpty()) {
            state.SkipWithError("the carousel stage did not load");
            return;
        }
        // The window's first frames (the view's first build) before the folder is opened.
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().front());
        int frames = 0;
        QObject::connect(window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
        QElapsedTimer settle;
        settle.start();
        while (frames < 2 || settle.elapsed() < 500) {
            window->update();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
        const std::vector<double> gaps = openAndMeasure(c, folder);
        if (c.queue().count() != 10000) {
            state.SkipWithError("not every file was queued");
        }
        printLongest("carousel shown", gaps);
        worstMs = std::max(worstMs, gaps.front());
        longest.push_back(gaps.front());
    }
    state.counters["longestStallMs"] = worstMs;
    state.counters["medianLongestStallMs"] = median(longest);
}

} // namespace

BENCHMARK(BM_OpenFolderOfTenThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenFolderWithTheCarouselShown)->Unit(benchmark::kMillisecond)->Iterations(5);
