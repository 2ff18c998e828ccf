// The carousel stage: the cover carousel in a 1540 × 660 window over a controller with a queue of
// generated items (real clock and frame clock, a fake engine), to look at and drive by hand.
// "--glide" steps the carousel across the whole queue and prints the frame times.
#include "Support/MenuServicesFixture.h"
#include "Support/FakeEngine.h"
#include "Support/MemoryPreferenceStore.h"
#include "Support/Opening.h"

#include "Player/PlayerController.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "System/Desktop/DisplayAwake.h"
#include "System/Frames/FrameClock.h"
#include "System/Time/SystemClock.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

// Builds a player over throwaway files, shows it in a QML window, then either leaves it to the
// event loop or times a scripted run. In the timed run the `wait` timer polls until the first
// covers exist, takes the baselines and starts `stepper`, which advances the target card until it
// reaches the last one, prints the figures and quits. Meanwhile two handlers of the same swap
// signal collect samples: one notes the interval between frames on the window's thread, the other
// the drawing time on the thread that emits the signal. Only the second needs atomics and a lock.
Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

using namespace quarl;

namespace {

// The process's CPU seconds (user and system) so far.
double cpuSeconds() {
    // Zeroed first, so a failed call yields 0 rather than garbage.
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    // Whole seconds and microseconds are summed apart: 1 s + 250000 µs user and 0 s + 500000 µs
    // system give 1.75.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    // The graphics API has to be chosen before the first window sets up its scene graph.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QCommandLineParser options;
    options.addOption({"count", "Queue length.", "n", "200"});
    options.addOption({"glide", "Step across the queue and print frame times."});
    options.addOption({"shot", "With --glide: save the window half way through the glide.", "png"});
    options.process(app);
    // Text that is no number parses as 0, so "abc" and "-5" both give 1 and the queue is never
    // empty.
    const int count = std::max(1, options.value("count").toInt());

    // Declared before the player and the QML engine, so the folder is removed only after both are
    // destroyed.
    QTemporaryDir dir;
    std::vector<Url> files;
    for (int i = 0; i < count; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "/歌曲 %03d.mp3", i);
        const std::string path = dir.path().toStdString() + name;
        // The temporary stream closes at the end of the statement, so the byte is on file before
        // the player opens it.
        std::ofstream(path) << "x";
        files.push_back(Url::fromFilePath(path));
    }

    MemoryPreferenceStore prefs;
    PlayerEnvironment env;
    env.clock = &SystemClock::shared();
    env.frames = &FrameClock::shared();
    env.prefs = &prefs;
    env.makeEngine = [](const std::string&) { return std::make_unique<testing::FakeEngine>(); };
    env.places.supportFolder = dir.path().toStdString() + "/support";
    env.places.sandboxFolder = dir.path().toStdString() + "/sandbox";
    auto player = std::make_unique<PlayerController>(std::move(env));
    quarl::testing::openAndWait(*player, files, true);

    // Declared after the player so that it is destroyed first: its QML objects hold a plain
    // pointer to the controller.
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    quarl::testing::giveMenuServices(engine, *player.get());
    engine.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(player.get())}});
    engine.load(QUrl(QStringLiteral("qrc:/carouselstage/CarouselStage.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().front());
    FrameClock::shared().attach(window);

    if (!options.isSet("glide")) {
        return app.exec();
    }

    // Glide: once the covers around the start are made, one step every 0.09 s to the last card;
    // every frame's interval is noted while the row moves.
    std::vector<double> frames;
    // The scene graph's own work per frame (from its sync to its swap, on the render thread), to tell
    // the frame's cost from time the window had nothing to draw.
    std::vector<double> renders;
    std::mutex renderLock;
    QElapsedTimer renderClock;
    renderClock.start();
    // -1 means no sync is pending; the swap handler puts it back, so one sync is never counted for
    // two swaps.
    std::atomic<qint64> syncStart{-1};
    std::atomic<bool> measuringRender{false};
    // A direct connection runs on the emitting thread at once; a queued one would add the event
    // loop's delay to the measured time.
    QObject::connect(window, &QQuickWindow::beforeSynchronizing, window,
                     [&] { syncStart = renderClock.nsecsElapsed(); }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        const qint64 start = syncStart.exchange(-1);
        if (measuringRender && start >= 0) {
            const std::lock_guard<std::mutex> locked(renderLock);
            renders.push_back((renderClock.nsecsElapsed() - start) / 1e6);
        }
    }, Qt::DirectConnection);
    QElapsedTimer sinceFrame;
    bool measuring = false;
    QElapsedTimer glideTime;
    double cpuAtStart = 0;
    // Without a direct connection, a swap signalled from the render thread is queued to the
    // window's thread, where the timers also run, so `frames` and `measuring` need no lock.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (measuring && sinceFrame.isValid()) {
            frames.push_back(sinceFrame.nsecsElapsed() / 1e6);
        }
        sinceFrame.restart();
    });
    QTimer stepper;
    stepper.setInterval(90);
    QObject::connect(&stepper, &QTimer::timeout, window, [&] {
        // Checked before stepping, so the last step still gets a full interval of frames. From
        // card 0 of 200 that is 199 steps, about 17.9 s.
        if (player->carousel()->physics().target() >= count - 1) {
            stepper.stop();
            measuring = false;
            measuringRender = false;
            const double wall = glideTime.nsecsElapsed() / 1e9;
            const double cpu = cpuSeconds() - cpuAtStart;
            std::vector<double> sorted = frames;
            std::sort(sorted.begin(), sorted.end());
            if (sorted.empty()) {
                std::printf("no frames\n");
            } else {
                // The integer index stays in range for any non-empty list: 200 samples read 100
                // and 190, a single sample reads 0.
                std::printf("carousel glide over %d cards, %zu frames: median %.2f ms, 95th %.2f ms, worst %.2f ms\n",
                            count, sorted.size(), sorted[sorted.size() / 2], sorted[sorted.size() * 95 / 100],
                            sorted.back());
                // CPU time adds up all threads, so the share can pass 100 %: 3 s over a 2 s glide
                // prints 150 %.
                std::printf("  %.2f s of glide, %.1f frames per second, CPU %.2f s (%.0f %% of one core)\n", wall,
                            static_cast<double>(sorted.size()) / wall, cpu, 100 * cpu / wall);
                // A swap handler that passed its flag check before the flag was cleared may still
                // be appending.
                const std::lock_guard<std::mutex> locked(renderLock);
                std::vector<double> work = renders;
                std::sort(work.begin(), work.end());
                if (!work.empty()) {
                    std::printf("  scene graph work per frame (sync to swap): median %.2f ms, 95th %.2f ms, worst %.2f ms\n",
                                work[work.size() / 2], work[work.size() * 95 / 100], work.back());
                }
            }
            QCoreApplication::quit();
            return;
        }
        player->carousel()->carouselStep(1);
        window->update();
        // With a queue of one the first tick already ends the glide, so no picture is saved.
        if (options.isSet("shot") && player->carousel()->physics().target() == count / 2) {
            // Half way, while the row moves (the frame it costs is one of the glide's).
            window->grabWindow().save(options.value("shot"));
        }
    });
    QTimer wait;
    wait.setInterval(200);
    QObject::connect(&wait, &QTimer::timeout, window, [&] {
        const auto& items = player->queue().items();
        // The smaller bound keeps the index inside a queue shorter than five.
        for (int i = 0; i < std::min(count, 5); ++i) {
            if (!player->covers()->art(items[static_cast<size_t>(i)])) {
                return;
            }
        }
        wait.stop();
        measuring = true;
        measuringRender = true;
        // Drops the interval running since the last idle frame; the next swap only restarts the
        // timer, and the one after gives the first sample.
        sinceFrame.invalidate();
        glideTime.start();
        cpuAtStart = cpuSeconds();
        stepper.start();
    });
    wait.start();
    return app.exec();
}
