// The drift clock: every running hold follows the same tick, the timer runs only while something
// holds it, and a hold that stops or goes away keeps the clock from ticking for it.
#include "UI/Items/DriftClock.h"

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
