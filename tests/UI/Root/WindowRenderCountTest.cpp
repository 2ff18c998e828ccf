// The main window renders only when what it shows changes: nothing while paused, about once a
// second (the time text) while audio plays, however often the frame clock ticks. Frames are
// counted as the window swaps them. The music mini window shows the remaining time and no drifting
// background; the full window, paused, draws nothing whatever its theme, and playing draws at most
// once per step of the drift clock.
#include "Support/MenuServicesFixture.h"
#include "UI/Support/ItemTree.h"
#include "Support/ControllerHarness.h"
#include "Support/FrameTurns.h"
#include "Support/Opening.h"
#include "UI/Support/MainWindowFrames.h"

#include "PlayerCore/ViewMath/PlayBar/PlayBarText.h"
#include "System/Frames/FrameClock.h"
#include "UI/Items/Kit/DriftClock.h"
#include "UI/Items/PlayBar/SeekBarItem.h"
#include "UI/Items/PlayBar/TimeLabelText.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(QuarlPlayerPlugin)

using namespace quarl;
using namespace quarl::testing;

namespace {

QQuickWindow* loadMain(QQmlApplicationEngine& engine, PlayerController& player) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    quarl::testing::giveMenuServices(engine, player);
    engine.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&player)}});
    engine.load(QUrl(QStringLiteral("qrc:/QuarlPlayer/qml/Root/Main.qml")));
    return engine.rootObjects().size() == 1 ? qobject_cast<QQuickWindow*>(engine.rootObjects().first()) : nullptr;
}

// The item of that name in the visual tree under `item` (delegates are not QObject children).
QQuickItem* findUnder(QQuickItem* item, const QString& name) { return quarl::testing::findItemUnder(item, name); }

// Frames until the drift clock has stopped, for at most some ten seconds of them.
void runFramesUntilDriftStops(Harness& h, const DriftClock& drift) {
    for (int turn = 0; turn < 20 && drift.running(); ++turn) {
        runFrames(h, 30);
    }
}

} // namespace

TEST(WindowRenders, NoneWhilePausedAndAFewASecondWhileAudioPlays) {
    Harness h;
    PlayerController& player = h.make();
    playTrack(h, player, 200);
    ASSERT_TRUE(player.transport()->isPlaying());
    ASSERT_FALSE(player.isVideo());
    // The mini window, where the changing time text shows.
    player.window()->setPinnedMini(true);

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    quarl::testing::giveMenuServices(engine, player);
    engine.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&player)}});
    engine.load(QUrl(QStringLiteral("qrc:/QuarlPlayer/qml/Root/Main.qml")));
    ASSERT_EQ(engine.rootObjects().size(), 1);
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    ASSERT_NE(window, nullptr);
    int swaps = 0;
    countFramesFromTheFirst(window, swaps);

    // Playing: three seconds of the clock, the time text changing three times, once the HUD the
    // mini window announced itself with has left.
    settleMainWindow(h, player, window);
    // The seek bar moves with the remaining time's text, in the frames that text draws anyway.
    auto* bar = qobject_cast<SeekBarItem*>(findUnder(window->contentItem(), QStringLiteral("miniSeekBar")));
    ASSERT_NE(bar, nullptr);
    QObject context;
    QString shownRemaining = player.transport()->remainingText();
    int barSteps = 0;
    int barStepsOffTheText = 0;
    // Connected after the bar's own handler: a bar step inside a text change still sees the old text here.
    QObject::connect(bar, &SeekBarItem::layoutChanged, &context, [&] {
        ++barSteps;
        barStepsOffTheText += player.transport()->remainingText() == shownRemaining ? 1 : 0;
    });
    QObject::connect(player.transport(), &TransportControl::remainingTextChanged, &context,
                     [&] { shownRemaining = player.transport()->remainingText(); });
    swaps = 0;
    const QString before = player.transport()->timeText();
    runFrames(h, 180);
    EXPECT_NE(player.transport()->timeText(), before);
    EXPECT_GE(swaps, 1) << "the changed time text was drawn";
    EXPECT_LE(swaps, 6) << "at most a few frames a second";
    EXPECT_GE(barSteps, 1) << "the seek bar moved";
    EXPECT_EQ(barStepsOffTheText, 0) << barStepsOffTheText << " of " << barSteps << " seek bar steps came between the text's";

    // Paused: nothing changes, nothing is drawn.
    h.send(flagProperty("pause", true));
    ASSERT_FALSE(player.transport()->isPlaying());
    runFrames(h, 30);
    swaps = 0;
    runFrames(h, 180);
    EXPECT_EQ(swaps, 0);
}

TEST(WindowRenders, NoneWhilePausedInTheFullWindow) {
    Harness h;
    PlayerController& player = h.make();
    const Url file = h.file("song.flac");
    openAndWait(player, {file}, true);
    h.engine->doubles["duration"] = 200;
    h.send(fileLoaded(file.path()));
    h.send(flagProperty("pause", true));
    ASSERT_FALSE(player.transport()->isPlaying());

    QQmlApplicationEngine engine;
    QQuickWindow* window = loadMain(engine, player);
    ASSERT_NE(window, nullptr);
    int swaps = 0;
    countFramesFromTheFirst(window, swaps);
    // Whatever settles after the first frame (the theme button's bounce, loaders, covers) is done by then.
    runFrames(h, 120);
    settleMainWindow(h, player, window);
    swaps = 0;
    runFrames(h, 180);
    EXPECT_EQ(swaps, 0);
}

// Playing in the full window, the slow decorative motion (the drifting background, the playing
// card's breathing ring and its bars) steps on the drift clock's ticks, all in the same frame, and
// so do the time text and the seek bar: the window draws about once per tick, plus the few frames
// of the frosted copy's refresh. (Driven by the animation driver, the ring and bars drew three per tick.)
TEST(WindowRenders, PlayingInTheFullWindowAtMostOncePerDriftTick) {
    Harness h;
    PlayerController& player = h.make();
    // A long track: three seconds move the seek bar by a pixel or two.
    playTrack(h, player, 4000);
    ASSERT_TRUE(player.transport()->isPlaying());

    QQmlApplicationEngine engine;
    QQuickWindow* window = loadMain(engine, player);
    ASSERT_NE(window, nullptr);
    int swaps = 0;
    countFramesFromTheFirst(window, swaps);
    settleMainWindow(h, player, window);
    // The playing card breathes: the motion this counts is on screen.
    QQuickItem* ring = findUnder(window->contentItem(), QStringLiteral("breathRing"));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());

    const DriftClock& drift = DriftClock::shared();
    ASSERT_TRUE(drift.running());
    swaps = 0;
    const long long ticksBefore = drift.ticks();
    runFrames(h, 180);
    const long long ticks = drift.ticks() - ticksBefore;
    EXPECT_GE(swaps, 1) << "the motion was drawn";
    // The time text and the seek bar step in the ticks; beyond them only the frosted copy's
    // refresh every two seconds (a fortieth of the ticks), which its blur's layers follow a frame or
    // two later.
    EXPECT_LE(swaps, ticks + ticks / 10 + 3) << swaps << " frames for " << ticks << " drift ticks";

    // Paused: the motion stops with the music, the clock with it, and nothing is drawn.
    h.send(flagProperty("pause", true));
    ASSERT_FALSE(player.transport()->isPlaying());
    // The ring's fade is done by then; the frosted copy's last refresh of the drift follows on the
    // clock once the drift has been still for the copy's refresh gap, and the clock stops after it.
    runFrames(h, 120);
    runFramesUntilDriftStops(h, drift);
    settleMainWindow(h, player, window);
    EXPECT_FALSE(drift.running());
    swaps = 0;
    runFrames(h, 180);
    EXPECT_EQ(swaps, 0);
}

// While the drift clock runs, playback's progress reaches the seek bar and the time text at its
// ticks: their changes land in the frames the slow motion draws anyway. A change between two ticks
// would be a frame of its own. Paused, the clock stops and the last position still shows.
TEST(WindowRenders, TheSeekBarAndTheTimeTextStepOnTheDriftClocksTicks) {
    Harness h;
    PlayerController& player = h.make();
    // A short track: the seek bar moves a pixel every few frames.
    playTrack(h, player, 60);
    ASSERT_TRUE(player.transport()->isPlaying());

    QQmlApplicationEngine engine;
    QQuickWindow* window = loadMain(engine, player);
    ASSERT_NE(window, nullptr);
    settleMainWindow(h, player, window);
    auto* bar = qobject_cast<SeekBarItem*>(findUnder(window->contentItem(), QStringLiteral("seekBar")));
    QQuickItem* label = findUnder(window->contentItem(), QStringLiteral("timeLabel"));
    ASSERT_TRUE(bar && label);
    auto* time = label->findChild<TimeLabelText*>();
    ASSERT_NE(time, nullptr);
    const DriftClock& drift = DriftClock::shared();
    ASSERT_TRUE(drift.running());

    // The last tick whose handlers have all run: connected after the views', this handler runs
    // after theirs, so a change seen while it equals the clock's count came between two ticks.
    QObject context;
    long long finished = drift.ticks();
    QObject::connect(&drift, &DriftClock::ticked, &context, [&] { finished = drift.ticks(); });
    int steps = 0;
    int between = 0;
    const auto seen = [&] {
        ++steps;
        between += finished == drift.ticks() ? 1 : 0;
    };
    QObject::connect(bar, &SeekBarItem::layoutChanged, &context, seen);
    QObject::connect(time, &TimeLabelText::textChanged, &context, seen);
    runFrames(h, 240);
    EXPECT_GE(steps, 4) << "the bar and the text moved";
    EXPECT_EQ(between, 0) << between << " of " << steps << " changes came between the drift clock's ticks";

    // Paused: the motion and the clock stop; the text shows the paused position.
    h.send(flagProperty("pause", true));
    runFrames(h, 60);
    runFramesUntilDriftStops(h, drift);
    settleMainWindow(h, player, window);
    EXPECT_FALSE(drift.running());
    EXPECT_EQ(time->text().toStdString(),
              PlayBarText::timeLabel(player.transport()->position(), player.transport()->duration(), false));
}

// A video playing on the stage once the chrome has hidden: the play bar has faded out, and
// playback's progress, which it would follow, makes the window draw nothing. The window draws
// only the video's own frames (none here: the harness has no video surface), and nothing is drawn
// under the picture but the window's black.
TEST(WindowRenders, AVideoOnTheStageDrawsNothingButItsFramesOnceTheChromeHides) {
    Harness h;
    PlayerController& player = h.make();
    const Url film = h.file("film.mkv");
    openAndWait(player, {film}, true);
    h.engine->doubles["duration"] = 60;
    h.engine->doubles["time-pos"] = 0;
    h.send(fileLoaded(film.path()));
    h.send(property("time-pos", 0.6)); // the engine's sound has started
    h.send(property("video-out-params/aspect", 16.0 / 9.0));
    ASSERT_TRUE(player.transport()->isPlaying());
    ASSERT_TRUE(player.isVideo());

    QQmlApplicationEngine engine;
    QQuickWindow* window = loadMain(engine, player);
    ASSERT_NE(window, nullptr);
    int swaps = 0;
    countFramesFromTheFirst(window, swaps);
    QQuickItem* root = findUnder(window->contentItem(), QStringLiteral("rootView"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->property("mode").toString(), "stage");

    // The chrome hides 2.5 s after the last activity; the bar then fades out and leaves the scene.
    player.window()->pokeChrome();
    QQuickItem* bar = findUnder(window->contentItem(), QStringLiteral("playBarFrame"));
    QQuickItem* ambient = findUnder(window->contentItem(), QStringLiteral("ambient"));
    QQuickItem* black = findUnder(window->contentItem(), QStringLiteral("stageBlack"));
    ASSERT_TRUE(bar && ambient && black);
    while (player.window()->chromeVisible() || bar->opacity() > 0 || ambient->isVisible()) {
        runFrames(h, 30);
    }
    settleMainWindow(h, player, window);
    EXPECT_FALSE(bar->isVisible()) << "the faded-out bar left the scene";
    EXPECT_FALSE(black->isVisible()) << "the window's own black lies under the picture";
    EXPECT_EQ(window->color(), QColor(Qt::black));

    swaps = 0;
    const double before = player.transport()->position();
    runFrames(h, 180);
    EXPECT_GT(player.transport()->position(), before + 2) << "playback went on";
    EXPECT_EQ(swaps, 0) << "frames drawn for a hidden play bar";

    // A move of the pointer brings the chrome back, and the bar shows the position again.
    player.window()->pokeChrome();
    runFrames(h, 30);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(swaps, 0);
}
