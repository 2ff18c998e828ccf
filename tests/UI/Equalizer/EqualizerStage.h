#pragma once
// EqualizerStage: the main window on the equalizer tab over a controller, with helpers that send
// real pointer input through xdotool and count the window's frames.

#include "UI/Kit/KitGallery.h"

#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include "Engine/MPVEngine.h"
#include "System/Frames/FrameClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlProperty>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace quarl::testing {

// Runs the event loop until `done` holds; false only when it never does (a failure guard far
// beyond any normal wait, not a time budget).
template <typename Done> bool waitUntil(Done done, int guardMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > guardMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Ticks of the application's frame clock from now on.
struct FrameCount {
    int ticks = 0;
    std::string id;
    FrameCount() {
        id = FrameClock::shared().subscribe([this](double, double) {
            ++ticks;
            return true;
        });
    }
    ~FrameCount() { FrameClock::shared().unsubscribe(id); }
};

// The harness controller's frames follow the application's frame clock, one per tick with 1/60 s
// of its clock, `count` ticks; the window's own rendering runs in between.
inline void runFrames(Harness& h, int count) {
    int done = 0;
    FrameClock::shared().subscribe([&](double, double) {
        h.clock.advance(1.0 / 60);
        h.frames.frame(1.0 / 60, h.clock.now());
        return ++done < count;
    });
    while (done < count) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
}

class EqualizerStage {
public:
    QQmlApplicationEngine qml;
    QQuickWindow* window = nullptr;

    // Shows the main window over `player` on the equalizer tab (or on `tab`).
    bool show(PlayerController& player, MainTab tab = MainTab::equalizer) {
        player.window()->selectTab(tab);
        qml.addImportPath(QStringLiteral("qrc:/"));
        qml.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&player)}});
        qml.load(QUrl(QStringLiteral("qrc:/QuarlPlayer/qml/Root/Main.qml")));
        if (qml.rootObjects().isEmpty()) {
            return false;
        }
        window = qobject_cast<QQuickWindow*>(qml.rootObjects().front());
        if (!window || !QTest::qWaitForWindowExposed(window)) {
            return false;
        }
        window->requestActivate();
        return QTest::qWaitForWindowActive(window);
    }

    QQuickItem* item(const QString& name) const { return findItemUnder(window->contentItem(), name); }
    static QQuickItem* find(QQuickItem* from, const QString& name) { return findItemUnder(from, name); }

    // A point of an item, in its own coordinates, on the screen.
    static QPoint screenPoint(QQuickItem* target, QPointF at) { return target->mapToGlobal(at).toPoint(); }
    static QPoint centre(QQuickItem* target) {
        return screenPoint(target, QPointF(target->width() / 2, target->height() / 2));
    }

    static void xdotool(const QStringList& args) { QProcess::execute(QStringLiteral("xdotool"), args); }
    static void click(QPoint at, int button = 1) {
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                 QStringLiteral("click"), QString::number(button)});
    }
    // A press at `from`, moves through `path` (a pause of `pauseSeconds` before each) and the release,
    // all from one xdotool run.
    static void drag(QPoint from, const std::vector<QPoint>& path, double pauseSeconds) {
        QStringList args{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                         QStringLiteral("mousedown"), QStringLiteral("1")};
        for (const QPoint& p : path) {
            args << QStringLiteral("sleep") << QString::number(pauseSeconds, 'f', 3) << QStringLiteral("mousemove")
                 << QString::number(p.x()) << QString::number(p.y());
        }
        args << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mouseup") << QStringLiteral("1");
        xdotool(args);
    }

    static QVariant property(QObject* object, const char* name) {
        return QQmlProperty::read(object, QString::fromUtf8(name));
    }

    // Keeps a picture of the window for a person to look at when EQ_SHOT_DIR names a folder.
    void keepShot(const QString& name) {
        const QByteArray dir = qgetenv("EQ_SHOT_DIR");
        if (!dir.isEmpty()) {
            drawnFrame(window).save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
        }
    }
};

// Writes a sine file with ffmpeg; true when it was made.
inline bool makeTone(const std::filesystem::path& path, double hz, int seconds, int rate) {
    return QProcess::execute(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                              QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=%3").arg(hz).arg(seconds).arg(rate),
                              QString::fromStdString(path.string())}) == 0;
}

} // namespace quarl::testing
