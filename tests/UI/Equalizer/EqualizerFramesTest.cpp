// The equalizer tab over the harness's controller: a fader drag reaches the engine at most once per
// frame and with its last value, the wheel over a fader changes nothing; the spectrum bars draw while music plays and the tab is shown, and
// nothing once paused or hidden.
#include "UI/Equalizer/EqualizerStage.h"

#include "PlayerCore/Audio/MPVEqualizerGraph.h"
#include "PlayerCore/ViewMath/Equalizer/EQFaderLaw.h"
#include "UI/Items/Equalizer/EqualizerModel.h"
#include "UI/Items/Equalizer/SpectrumBarsItem.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QPointer>

#include <set>

using namespace quarl;
using namespace quarl::testing;

namespace {

struct Playing {
    Harness h;
    PlayerController* player = nullptr;
    EqualizerStage stage;

    bool start() {
        player = &h.make();
        const Url file = h.file("song.flac");
        openAndWait(*player, {file}, true);
        h.engine->doubles["duration"] = 4000;
        h.engine->doubles["time-pos"] = 0;
        h.send(fileLoaded(file.path()));
        return player->transport()->isPlaying() && stage.show(*player);
    }

    void runFrames(int count) { quarl::testing::runFrames(h, count); }

    // The band's fader once it has risen into place; null when it never does.
    QQuickItem* shownFader(int band) {
        QQuickItem* fader = nullptr;
        const bool shown = waitFor([&] {
            fader = stage.item(QStringLiteral("bandFader%1").arg(band));
            return fader && fader->height() > 100 && fader->opacity() == 1;
        });
        return shown ? fader : nullptr;
    }

    // Frames until no HUD card shows or leaves.
    void settle() {
        do {
            runFrames(30);
        } while (!player->hud()->id().isEmpty() || stage.window->findChild<QObject*>(QStringLiteral("hud")) ||
                 stage.window->findChild<QObject*>(QStringLiteral("hudLeaving")));
    }
};

// The live gain commands of one band the engine was sent, in order.
std::vector<double> gainCommands(const FakeEngine& engine, int band) {
    std::vector<double> values;
    for (const auto& command : engine.asyncCommands) {
        if (command.empty() || command[0] != "af-command") {
            continue;
        }
        const std::vector<std::string> arguments(command.begin() + 1, command.end());
        for (int step = -24; step <= 24; ++step) {
            if (arguments == MPVEqualizerGraph::gainArguments(band, step * 0.5)) {
                values.push_back(step * 0.5);
            }
        }
    }
    return values;
}

} // namespace

TEST(EqualizerFaders, ADragReachesTheEngineAtMostOncePerFrameAndEndsOnItsLastValue) {
    Playing p;
    ASSERT_TRUE(p.start());
    QQuickItem* fader = p.shownFader(9);
    ASSERT_NE(fader, nullptr);
    QQuickItem* track = EqualizerStage::find(fader, QStringLiteral("track"));
    ASSERT_NE(track, nullptr);
    p.h.engine->clearRecords();

    // Forty moves two points apart in one burst: many within a frame.
    const QPoint from = EqualizerStage::screenPoint(track, QPointF(track->width() / 2, track->height() * 0.8));
    std::vector<QPoint> path;
    for (int i = 1; i <= 40; ++i) {
        path.push_back(from - QPoint(0, 2 * i));
    }
    FrameCount frames;
    EqualizerStage::drag(from, path, 0);
    const double last = EQFaderLaw::bandGain(track->mapFromGlobal(QPointF(path.back())).y(), track->height());
    ASSERT_TRUE(waitFor([&] { return p.player->audio()->eq().gains[9] == last; }));
    const int ticks = frames.ticks;
    QTest::qWait(100);

    const std::vector<double> sent = gainCommands(*p.h.engine, 9);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), last) << "the drag's last value arrived last";
    // One per frame, and the release's own when the last move was still waiting.
    EXPECT_LE(int(sent.size()), ticks + 1) << sent.size() << " changes in " << ticks << " frames";
    EXPECT_EQ(p.player->audio()->eq().presetID, std::nullopt);
}

// Forty moves between two frames, as a fader reports them: the engine gets the newest one at the
// next frame, and the drag's end sends what is still waiting.
TEST(EqualizerFaders, MovesBetweenTwoFramesReachTheEngineAsOne) {
    Playing p;
    ASSERT_TRUE(p.start());
    EqualizerModel* model = nullptr;
    ASSERT_TRUE(waitFor([&] {
        const auto models = p.stage.window->findChildren<EqualizerModel*>();
        model = models.isEmpty() ? nullptr : models.front();
        return model != nullptr;
    }));
    p.h.engine->clearRecords();
    for (int i = 0; i < 40; ++i) {
        model->dragBand(9, 200 - 4 * i, 240);
    }
    EXPECT_TRUE(gainCommands(*p.h.engine, 9).empty()) << "nothing before the frame";
    FrameCount frames;
    ASSERT_TRUE(waitFor([&] { return frames.ticks >= 2; }));
    EXPECT_EQ(gainCommands(*p.h.engine, 9), (std::vector<double>{EQFaderLaw::bandGain(200 - 4 * 39, 240)}));
    model->dragBand(9, 10, 240);
    model->endDrag();
    EXPECT_EQ(gainCommands(*p.h.engine, 9).back(), EQFaderLaw::bandGain(10, 240)) << "the last value at the release";
    EXPECT_EQ(gainCommands(*p.h.engine, 9).size(), 2u);
}

TEST(EqualizerFaders, ADoubleClickSetsTheBandToZero) {
    Playing p;
    ASSERT_TRUE(p.start());
    p.player->audio()->setEQGain(7, 4);
    QQuickItem* fader = p.shownFader(4);
    ASSERT_NE(fader, nullptr);
    QQuickItem* track = EqualizerStage::find(fader, QStringLiteral("track"));
    const QPoint at = EqualizerStage::screenPoint(track, QPointF(track->width() / 2, track->height() * 0.1));
    EqualizerStage::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                             QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                             QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
    ASSERT_TRUE(waitFor([&] { return p.player->audio()->eq().gains[4] == 0; }));
}

// The faders take drags and double clicks only: wheel notches over a band fader and the preamp
// reach the window and change nothing (no gain, no volume, no track, no tab).
TEST(EqualizerFaders, WheelNotchesOverTheFadersChangeNothing) {
    Playing p;
    ASSERT_TRUE(p.start());
    p.player->audio()->setEQGain(5, 3);
    QQuickItem* fader = p.shownFader(5);
    ASSERT_NE(fader, nullptr);
    const EQState before = p.player->audio()->eq();
    const double volume = p.player->transport()->volume();
    const MediaItem* current = p.player->current();
    ASSERT_NE(current, nullptr);
    const std::string currentID = current->id();

    struct WheelCount : QObject {
        int wheels = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            wheels += event->type() == QEvent::Wheel ? 1 : 0;
            return false;
        }
    } count;
    p.stage.window->installEventFilter(&count);
    for (const char* name : {"bandFader5", "preampFader"}) {
        QQuickItem* target = p.stage.item(QString::fromLatin1(name));
        QQuickItem* track = EqualizerStage::find(target, QStringLiteral("track"));
        const QPoint at = EqualizerStage::centre(track ? track : target);
        for (const char* button : {"4", "5", "4", "4", "5"}) {
            EqualizerStage::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                     QStringLiteral("click"), QString::fromLatin1(button)});
        }
    }
    ASSERT_TRUE(waitFor([&] { return count.wheels >= 10; })) << count.wheels << " wheel events arrived";
    p.runFrames(30);
    p.stage.window->removeEventFilter(&count);

    EXPECT_EQ(p.player->audio()->eq().gains, before.gains);
    EXPECT_EQ(p.player->audio()->eq().preamp, before.preamp);
    EXPECT_EQ(p.player->transport()->volume(), volume);
    ASSERT_NE(p.player->current(), nullptr);
    EXPECT_EQ(p.player->current()->id(), currentID);
    EXPECT_EQ(p.player->window()->tabName(), QStringLiteral("equalizer"));
}

TEST(EqualizerBars, DrawWhileMusicPlaysAndTheTabShowsAndNothingPausedOrHidden) {
    Playing p;
    ASSERT_TRUE(p.start());
    int swaps = 0;
    QObject::connect(p.stage.window, &QQuickWindow::frameSwapped, [&swaps] { ++swaps; });
    p.settle();
    QPointer<SpectrumBarsItem> bars = qobject_cast<SpectrumBarsItem*>(p.stage.item(QStringLiteral("spectrumBars")));
    ASSERT_TRUE(bars);
    EXPECT_TRUE(bars->ticking());

    // Playing: the bars move every frame.
    swaps = 0;
    int steps = bars->steps();
    p.runFrames(60);
    EXPECT_GE(bars->steps() - steps, 50);
    EXPECT_GE(swaps, 30) << "the moving bars were drawn";

    // Paused: they fall still, stop asking for frames, and the window draws nothing.
    p.h.send(flagProperty("pause", true));
    ASSERT_FALSE(p.player->transport()->isPlaying());
    p.settle();
    p.runFrames(180);
    EXPECT_FALSE(bars->ticking());
    swaps = 0;
    steps = bars->steps();
    p.runFrames(120);
    EXPECT_EQ(bars->steps(), steps);
    EXPECT_EQ(swaps, 0);

    // Playing again they move; on another tab they are gone and nothing of theirs is drawn.
    p.h.send(flagProperty("pause", false));
    ASSERT_TRUE(p.player->transport()->isPlaying());
    p.runFrames(10);
    EXPECT_TRUE(bars->ticking());
    p.player->window()->selectTab(MainTab::nowPlaying);
    p.runFrames(30);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bars.isNull()) << "the hidden tab's bars were left in the window";
    EXPECT_EQ(p.stage.item(QStringLiteral("equalizerCard")), nullptr);
}
