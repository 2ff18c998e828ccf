// The playlist fling stage: the root view on the playlist tab over a controller with a long queue
// (default 10,000 small files), for bench/playlist-fling. It flings the list down and back up a
// few times and prints the median, 95th percentile and worst interval between drawn frames while
// the list moves, the frames drawn, and the process's resident memory before and after.
#include "Support/MenuServicesFixture.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Window/WindowControl.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// The QML module is linked in statically, so this reference keeps its plugin in the program;
// without it the engine could not resolve the module's types.
Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

using namespace quarl;
using namespace quarl::testing;

namespace {

// Resident memory in MB, from /proc.
double residentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The kernel writes this line as a label, padding, a number and "kB". std::stod skips the
        // padding and stops at the unit, so "VmRSS:   204800 kB" gives 204800 / 1024 = 200.0.
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    // Reached when the file can't be opened or has no such line; the report then shows 0.0 and the
    // run goes on.
    return 0;
}

// Depth-first search that tests an item before its children, so the outermost match wins. It walks
// childItems(), the visual tree, because items placed by a view need not be its QObject children.
QQuickItem* find(QQuickItem* from, const QString& name) {
    if (from->objectName() == name) {
        return from;
    }
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = find(child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    // The graphics API has to be chosen before the first window sets up its scene graph.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QCommandLineParser options;
    options.addOption({"count", "Queue length.", "n", "10000"});
    options.addOption({"flings", "Flings down and up.", "n", "6"});
    options.process(app);
    // toInt() gives 0 for text that is not a number, so the lower bound of 1 covers bad input as
    // well as zero and negatives.
    const int count = std::max(1, options.value("count").toInt());
    const int flings = std::max(1, options.value("flings").toInt());

    Harness h;
    std::vector<Url> files;
    for (int i = 0; i < count; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "lib/track%05d.mp3", i);
        files.push_back(h.file(name));
    }
    PlayerController& c = h.make();
    openAndWait(c, files, false);
    c.window()->chooseTab(QStringLiteral("playlist"));
    // Taken once the queue is filled but before the QML engine exists, so the growth reported at
    // the end covers engine, view and flinging, not the queue itself.
    const double before = residentMB();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    quarl::testing::giveMenuServices(engine, c);
    // Has to come before load(), so that the root object already has its player when its bindings
    // are first evaluated.
    engine.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&c)}});
    engine.load(QUrl(QStringLiteral("qrc:/playliststage/PlaylistStage.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().front());
    if (!window || !QTest::qWaitForWindowExposed(window)) {
        return 1;
    }
    QQuickItem* list = nullptr;
    (void)QTest::qWaitFor([&] { return (list = find(window->contentItem(), QStringLiteral("playlistList"))) != nullptr; }, 20000);
    if (!list) {
        std::fprintf(stderr, "no list\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> swaps;
    bool moving = false;
    // With a threaded render loop this signal comes from the render thread. The direct connection
    // reads the clock at the swap itself; a queued one would add the GUI thread's delay to the
    // intervals.
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (moving) {
            swaps.push_back(clock.nsecsElapsed());
        }
    }, Qt::DirectConnection);
    // Lets the start-up frames pass before recording begins.
    QTest::qWait(500);
    moving = true;
    for (int i = 0; i < flings; ++i) {
        // Even flings use -8000 and run towards the end of the list, odd ones use 8000 and come
        // back.
        const double velocity = (i % 2 == 0 ? -1 : 1) * 8000.0;
        QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, velocity));
        (void)QTest::qWaitFor([&] { return !list->property("moving").toBool(); }, 20000);
    }
    moving = false;
    std::vector<double> intervals;
    // Each interval needs two swaps, so zero or one recorded frame leaves the vector empty.
    // Nanoseconds / 1e6 gives milliseconds.
    for (size_t i = 1; i < swaps.size(); ++i) {
        intervals.push_back((swaps[i] - swaps[i - 1]) / 1e6);
    }
    std::sort(intervals.begin(), intervals.end());
    // Picks an element of the sorted intervals, rounding the index down: with 11 of them, 0.5
    // takes index 5 and 0.95 takes index 9 (from 9.5). The empty check also keeps size() - 1 from
    // wrapping round.
    auto at = [&](double q) { return intervals.empty() ? 0.0 : intervals[static_cast<size_t>(q * (intervals.size() - 1))]; };
    std::printf("items %d, flings %d, frames %zu, frame interval ms: median %.2f, p95 %.2f, worst %.2f; "
                "contentY at end %.0f; resident MB: %.1f before the view, %.1f after\n",
                count, flings, swaps.size(), at(0.5), at(0.95), intervals.empty() ? 0.0 : intervals.back(),
                list->property("contentY").toDouble(), before, residentMB());
    return 0;
}
