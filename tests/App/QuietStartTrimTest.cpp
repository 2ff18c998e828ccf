// The start's one heap trim: on the first gathered beat of the drift clock or its first stop, and
// never again.
#include "App/QuietStartTrim.h"
#include "UI/Items/Kit/DriftClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quarl;

TEST(QuietStartTrim, TrimsOnceOnTheFirstGatheredBeatNotWhileTheWindowMoves) {
    DriftClock clock;
    int trims = 0;
    const QuietStartTrim trim(clock, [&] { ++trims; });
    DriftTime drift(clock);
    drift.setRunning(true);
    QSignalSpy ticked(&clock, &DriftClock::ticked);

    // The start's own motion: every tick reaches the window, nothing is quiet yet.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ticked.wait(5000));
    }
    EXPECT_EQ(trims, 0);

    // The motion window takes the card's motion: the first beat trims.
    clock.holdGathered();
    ASSERT_TRUE(ticked.wait(5000));
    EXPECT_EQ(trims, 1);
    EXPECT_TRUE(trim.done());

    // Later beats, a hand-back and a stop of the clock do not trim again.
    ASSERT_TRUE(ticked.wait(5000));
    clock.releaseGathered();
    ASSERT_TRUE(ticked.wait(5000));
    clock.holdGathered();
    ASSERT_TRUE(ticked.wait(5000));
    drift.setRunning(false);
    EXPECT_FALSE(clock.running());
    EXPECT_EQ(trims, 1);
}

TEST(QuietStartTrim, AClockThatStopsBeforeAnyBeatTrimsWhenItStops) {
    DriftClock clock;
    int trims = 0;
    const QuietStartTrim trim(clock, [&] { ++trims; });
    DriftTime drift(clock);
    drift.setRunning(true);
    QSignalSpy ticked(&clock, &DriftClock::ticked);
    ASSERT_TRUE(ticked.wait(5000));
    EXPECT_EQ(trims, 0);

    // Paused at start, say: the last hold stops the clock, and nothing moves from then on.
    drift.setRunning(false);
    EXPECT_EQ(trims, 1);
    drift.setRunning(true);
    clock.holdGathered();
    ASSERT_TRUE(ticked.wait(5000));
    EXPECT_EQ(trims, 1);
}
