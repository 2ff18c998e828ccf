// The start's one heap trim: on the first gathered beat of the drift clock or its first stop, and
// never again.
#include "App/QuietStartTrim.h"
#include "UI/Items/Kit/DriftClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quarl;

namespace {

// A drift clock with a view running on it, the trim counted instead of made.
class StartTrim : public ::testing::Test {
protected:
    DriftClock clock;
    int trims = 0;
    const QuietStartTrim trim{clock, [this] { ++trims; }};
    DriftTime drift{clock};
    QSignalSpy ticked{&clock, &DriftClock::ticked};

    void SetUp() override { drift.setRunning(true); }
};

} // namespace

TEST_F(StartTrim, TrimsOnceOnTheFirstGatheredBeatNotWhileTheWindowMoves) {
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

TEST_F(StartTrim, AClockThatStopsBeforeAnyBeatTrimsWhenItStops) {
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
