#pragma once
// EqualizerStage: the main window on the equalizer tab over a controller, with helpers that send
// real pointer input through xdotool and count the window's frames.

#include "UI/Support/DrivenWindow.h"

#include "Support/ControllerHarness.h"
#include "Support/FrameTurns.h"
#include "Support/Opening.h"

#include "Engine/MPVEngine.h"
#include "System/Frames/FrameClock.h"
#include "Player/Window/WindowControl.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace quarl::testing {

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

class EqualizerStage : public DrivenWindow {
public:
    QQmlApplicationEngine qml;
    QQuickWindow* window = nullptr;

    // Shows the main window over `player` on the equalizer tab (or on `tab`).
    bool show(PlayerController& player, MainTab tab = MainTab::equalizer) {
        player.window()->selectTab(tab);
        return showWindow(qml, QStringLiteral("qrc:/QuarlPlayer/qml/Root/Main.qml"), player, window);
    }

    QQuickItem* item(const QString& name) const { return findItemUnder(window->contentItem(), name); }
    static QQuickItem* find(QQuickItem* from, const QString& name) { return findItemUnder(from, name); }

    static QPoint centre(QQuickItem* target) { return screenPoint(target); }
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

    // Keeps a picture of the window for a person to look at when EQ_SHOT_DIR names a folder.
    void keepShot(const QString& name) { keepWindowShot(window, "EQ_SHOT_DIR", name); }
};

} // namespace quarl::testing
