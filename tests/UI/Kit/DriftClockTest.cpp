// The drift clock: every running hold follows the same tick, the timer runs only while something
// holds it, and a hold that stops or goes away keeps the clock from ticking for it.
#include "UI/Items/Kit/DriftClock.h"
#include "UI/Items/Kit/DriftGrid.h"
#include "UI/Items/Kit/DriftVeil.h"

#include <QQuickItem>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace quarl;

TEST(DriftClock, RunningHoldsFollowOneTickAndTheTimerStopsWithTheLast) {
    DriftClock clock;
    EXPECT_FALSE(clock.running());
    DriftTime bars(clock);
    auto ring = std::make_unique<DriftTime>(clock);
    bars.setRunning(true);
    ring->setRunning(true);
    EXPECT_TRUE(clock.running());

    QSignalSpy ticked(&clock, &DriftClock::ticked);
    ASSERT_TRUE(ticked.wait(5000));
    EXPECT_GT(bars.time(), 0);
    EXPECT_EQ(bars.time(), ring->time()) << "one tick, one time for all";
    EXPECT_EQ(bars.time(), clock.seconds());

    // A stopped hold keeps its time while the others move on.
    ring->setRunning(false);
    const double kept = ring->time();
    QSignalSpy moved(&bars, &DriftTime::timeChanged);
    ASSERT_TRUE(moved.wait(5000));
    EXPECT_GT(bars.time(), kept);
    EXPECT_EQ(ring->time(), kept);

    // A running hold that goes away leaves the clock; the last one stops it.
    ring->setRunning(true);
    ring.reset();
    EXPECT_TRUE(clock.running());
    bars.setRunning(false);
    EXPECT_FALSE(clock.running());
}

TEST(DriftClock, AHoldStartsAtTheClocksTimeNotAtZero) {
    DriftClock clock;
    DriftTime first(clock);
    first.setRunning(true);
    QSignalSpy ticked(&clock, &DriftClock::ticked);
    ASSERT_TRUE(ticked.wait(5000));
    DriftTime late(clock);
    QSignalSpy changed(&late, &DriftTime::timeChanged);
    late.setRunning(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_GE(late.time(), first.time());
}

// Gathered (a motion window draws the fast motion), the slow holds and the tick's handlers move
// only on the beats (every `gatheredEvery`-th tick), on the same ones; a fine hold follows every tick. The
// last release brings every tick back.
TEST(DriftClock, GatheredTheSlowHoldsFollowOnlyTheBeatsAndTheFineOnesEveryTick) {
    DriftClock clock;
    DriftTime slow(clock);
    DriftTime fine(clock);
    fine.setFine(true);
    slow.setRunning(true);
    fine.setRunning(true);
    clock.holdGathered();
    clock.holdGathered();
    clock.releaseGathered();
    ASSERT_TRUE(clock.gathered());

    QSignalSpy ticked(&clock, &DriftClock::ticked);
    QSignalSpy slowMoves(&slow, &DriftTime::timeChanged);
    QSignalSpy fineMoves(&fine, &DriftTime::timeChanged);
    const long long first = clock.ticks();
    while (clock.ticks() - first < 2 * DriftClock::gatheredEvery) {
        ASSERT_TRUE(fineMoves.wait(5000));
    }
    EXPECT_EQ(fineMoves.count(), 2 * DriftClock::gatheredEvery);
    EXPECT_EQ(slowMoves.count(), 2);
    EXPECT_EQ(ticked.count(), 2);
    EXPECT_EQ(clock.ticks() % DriftClock::gatheredEvery, 0) << "the last tick was a beat";
    EXPECT_EQ(slow.time(), fine.time()) << "a beat moves both alike";

    clock.releaseGathered();
    EXPECT_FALSE(clock.gathered());
    slowMoves.clear();
    ticked.clear();
    const long long released = clock.ticks();
    while (clock.ticks() - released < 3) {
        ASSERT_TRUE(fineMoves.wait(5000));
    }
    EXPECT_EQ(slowMoves.count(), 3);
    EXPECT_EQ(ticked.count(), 3);
}

// Veiled (a card's blur fully in hides a part of the window), the holds inside that part, the fine
// ones too, follow only the beats and the veil tells each beat; a fine hold outside it follows
// every tick, and the slow ones gather. Lifting the veil, or the veiled part going, ends it.
TEST(DriftClock, AVeiledPartStepsOnTheBeatsAloneWhileTheRestKeepsItsPace) {
    DriftClock clock;
    auto content = std::make_unique<QQuickItem>();
    auto* card = new QQuickItem(content.get());
    card->setParentItem(content.get());
    QQuickItem elsewhere;
    auto* hidden = new DriftTime(clock, card);
    DriftTime shown(clock, &elsewhere);
    DriftTime slow(clock, &elsewhere);
    for (DriftTime* user : {hidden, &shown}) {
        user->setFine(true);
    }
    for (DriftTime* user : {hidden, &shown, &slow}) {
        user->setRunning(true);
    }
    DriftVeil veil(clock);
    veil.setScope(content.get());
    EXPECT_FALSE(clock.gathered()) << "a veil that is not active holds nothing";
    veil.setActive(true);
    ASSERT_TRUE(clock.gathered());
    EXPECT_TRUE(clock.veiled(hidden));
    EXPECT_FALSE(clock.veiled(&shown));

    QSignalSpy beats(&veil, &DriftVeil::beat);
    QSignalSpy hiddenMoves(hidden, &DriftTime::timeChanged);
    QSignalSpy slowMoves(&slow, &DriftTime::timeChanged);
    QSignalSpy shownMoves(&shown, &DriftTime::timeChanged);
    const long long first = clock.ticks();
    while (clock.ticks() - first < 2 * DriftClock::gatheredEvery) {
        ASSERT_TRUE(shownMoves.wait(5000));
    }
    EXPECT_EQ(shownMoves.count(), 2 * DriftClock::gatheredEvery);
    EXPECT_EQ(hiddenMoves.count(), 2);
    EXPECT_EQ(slowMoves.count(), 2);
    EXPECT_EQ(beats.count(), 2);
    EXPECT_EQ(hidden->time(), shown.time()) << "a beat moves the veiled part with the rest";

    // Lifted, every tick reaches the fine holds again and the veil tells no more beats.
    veil.setActive(false);
    EXPECT_FALSE(clock.gathered());
    hiddenMoves.clear();
    beats.clear();
    const long long lifted = clock.ticks();
    while (clock.ticks() - lifted < 3) {
        ASSERT_TRUE(shownMoves.wait(5000));
    }
    EXPECT_EQ(hiddenMoves.count(), 3);
    EXPECT_EQ(beats.count(), 0);

    // A veiled part that goes takes its veil with it.
    veil.setActive(true);
    ASSERT_TRUE(clock.gathered());
    hidden->setRunning(false);
    content.reset();
    EXPECT_EQ(veil.scope(), nullptr);
    EXPECT_FALSE(clock.gathered());
}

// A refresh asked for while the clock runs waits for its next tick and runs once there, however
// often it was asked; while the clock is still it runs at once; a refresh still waiting when the
// clock stops runs then.
TEST(DriftGrid, RefreshesAtTheNextTickWhileTheClockRunsAndAtOnceOtherwise) {
    DriftClock clock;
    int refreshes = 0;
    DriftGrid grid(clock, [&] { ++refreshes; });

    grid.request();
    EXPECT_EQ(refreshes, 1) << "a still clock: at once";

    DriftTime hold(clock);
    hold.setRunning(true);
    // The refresh runs in the tick, before the tick's later handlers.
    int seenInTick = -1;
    QObject::connect(&clock, &DriftClock::ticked, [&] { seenInTick = refreshes; });
    grid.request();
    grid.request();
    grid.request();
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(grid.pending());
    QSignalSpy ticked(&clock, &DriftClock::ticked);
    ASSERT_TRUE(ticked.wait(5000));
    EXPECT_EQ(refreshes, 2) << "once for the three requests";
    EXPECT_EQ(seenInTick, 2);
    EXPECT_FALSE(grid.pending());

    // Nothing asked: a tick refreshes nothing.
    ASSERT_TRUE(ticked.wait(5000));
    EXPECT_EQ(refreshes, 2);

    // Still waiting when the last hold leaves: the stop runs it.
    grid.request();
    EXPECT_EQ(refreshes, 2);
    hold.setRunning(false);
    EXPECT_EQ(refreshes, 3);
    EXPECT_FALSE(grid.pending());
}
