// An open card's blur over the playing card: while it is fully in, the motion under it steps on
// the drift clock's beats alone, and the main window draws a few frames a second instead of one
// for every step of a breath nobody sees.
#include "Support/ControllerHarness.h"
#include "Support/FrameTurns.h"
#include "UI/Support/MainWindowFrames.h"
#include "UI/Support/RootStage.h"

#include "Player/Cards/CardControl.h"
#include "UI/Items/Kit/DriftClock.h"
#include "UI/Items/Motion/MotionWindow.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

TEST(CardVeil, AFullyOpenCardStepsTheHiddenMotionOnTheBeatsAndTheWindowDrawsAFewFramesASecond) {
    Harness h;
    PlayerController& player = h.make();
    playTrack(h, player, 600);

    RootStage stage(player);
    QQuickWindow* window = stage.window;
    ASSERT_NE(window, nullptr);
    int swaps = 0;
    settleWithThePointerAway(h, player, window, swaps);
    auto* motion =
        qobject_cast<MotionWindow*>(stage.find(window->contentItem(), QStringLiteral("cardMotion")));
    QQuickItem* ring = stage.find(window->contentItem(), QStringLiteral("breathRing"));
    QQuickItem* effect = stage.find(window->contentItem(), QStringLiteral("cardBlurEffect"));
    QQuickItem* grab = stage.find(window->contentItem(), QStringLiteral("cardBlurGrab"));
    ASSERT_NE(motion, nullptr);
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(grab, nullptr);
    auto* breath = ring->findChild<DriftTime*>();
    ASSERT_NE(breath, nullptr);
    DriftClock& clock = DriftClock::shared();

    player.cards()->setActiveCard(ParamCard::speedPitch);
    for (int i = 0; i < 100 && !(effect->opacity() == 1 && motion->childWindow() == nullptr); ++i) {
        runFrames(h, 10);
    }
    ASSERT_EQ(effect->opacity(), 1) << "the card's blur did not come fully in";
    ASSERT_EQ(motion->childWindow(), nullptr) << "the card covers the motion: the main window draws it";
    ASSERT_TRUE(breath->fine() && breath->running()) << "the main window's own breath runs";
    EXPECT_TRUE(clock.veiled(breath));
    EXPECT_TRUE(clock.gathered());

    // The card's own entrance (its spring, its surface fading in) draws frames of its own: the
    // count starts once a beat's interval has drawn no more than a beat's frame and a grab's.
    QSignalSpy beatSpy(&clock, &DriftClock::ticked);
    ASSERT_TRUE(beatSpy.wait(5000));
    bool quiet = false;
    for (int beat = 0; beat < 20 && !quiet; ++beat) {
        const int before = swaps;
        ASSERT_TRUE(beatSpy.wait(5000));
        quiet = swaps - before <= 3;
    }
    ASSERT_TRUE(quiet) << "every beat's interval drew more frames than its beat and its grab";

    // Four beats, from just after one: every tick, the frames, the breath's steps and the grabs.
    const long long firstTick = clock.ticks();
    const int framesBefore = swaps;
    QSignalSpy steps(breath, &DriftTime::timeChanged);
    QSignalSpy grabs(grab, SIGNAL(scheduledUpdateCompleted()));
    beatSpy.clear();
    while (beatSpy.count() < 4) {
        ASSERT_TRUE(beatSpy.wait(5000));
    }
    const long long ticks = clock.ticks() - firstTick;
    const int frames = swaps - framesBefore;
    EXPECT_EQ(ticks, 4 * DriftClock::gatheredEvery);
    EXPECT_EQ(steps.count(), 4) << "the hidden breath stepped on " << steps.count() << " of " << ticks
                                << " ticks";
    EXPECT_GE(grabs.count(), 1) << "the blurred copy was not grabbed again";
    // A beat's frame and the grab's frame after it; drawn for every step it would be about 40.
    EXPECT_LE(frames, 4 + grabs.count() + 2) << frames << " frames over " << ticks << " ticks";

    // Closing, the blur eases out and the breath takes every tick again until the child takes it.
    player.cards()->setActiveCard(std::nullopt);
    for (int i = 0; i < 100 && effect->opacity() == 1; ++i) {
        runFrames(h, 2);
    }
    EXPECT_FALSE(clock.veiled(breath));
}
