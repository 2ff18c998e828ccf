// Delays over the manual and the system clock.
#include "System/Time/Clock.h"
#include "Support/ManualClock.h"
#include "System/Time/SystemClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <vector>

using namespace quarl;

TEST(Clock, BodyRunsOnceWhenItsDelayHasPassed) {
    ManualClock clock;
    int runs = 0;
    DelayTask task = clock.after(1.0, [&] { ++runs; });
    EXPECT_TRUE(task.isPending());
    // One step stops just short of the delay and the next completes it, pinning the moment the
    // body becomes due.
    clock.advance(0.999);
    EXPECT_EQ(runs, 0);
    clock.advance(0.001);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(task.isPending());
    clock.advance(5);
    EXPECT_EQ(runs, 1);
}

TEST(Clock, CancelledTaskNeverRunsAndLateCancelIsHarmless) {
    ManualClock clock;
    int runs = 0;
    DelayTask cancelled = clock.after(0.5, [&] { ++runs; });
    cancelled.cancel();
    clock.advance(1);
    EXPECT_EQ(runs, 0);

    DelayTask ran = clock.after(0.5, [&] { ++runs; });
    clock.advance(1);
    ran.cancel();
    EXPECT_EQ(runs, 1);
}

TEST(Clock, BodiesRunInDueOrderAndMayScheduleMore) {
    ManualClock clock(0);
    std::vector<int> order;
    // Both 0.3 bodies run in the order they were scheduled. The nested one is scheduled while the
    // clock reads 0.1, so it falls due at 0.2 and still runs within the same advance, before 3 and
    // 4. The returned tasks are dropped at once, which must not cancel them.
    clock.after(0.3, [&] { order.push_back(3); });
    clock.after(0.1, [&] {
        order.push_back(1);
        clock.after(0.1, [&] { order.push_back(2); });
    });
    clock.after(0.3, [&] { order.push_back(4); });
    clock.advance(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_DOUBLE_EQ(clock.now(), 1.0);
}

TEST(Clock, NegativeOrNonFiniteDelayRunsAtOnce) {
    ManualClock clock;
    int runs = 0;
    clock.after(-3, [&] { ++runs; });
    // NaN compares false with everything, so it would never count as due if it were stored as a
    // time.
    clock.after(std::numeric_limits<double>::quiet_NaN(), [&] { ++runs; });
    clock.advance(0);
    EXPECT_EQ(runs, 2);
}

TEST(Clock, SystemClockRunsBodiesOnTheEventLoop) {
    SystemClock clock;
    bool ran = false;
    bool cancelledRan = false;
    QElapsedTimer timer;
    timer.start();
    // Due before the other body, so by the time that one has run, this one would have run too had
    // cancelling failed.
    DelayTask cancelled = clock.after(0.02, [&] { cancelledRan = true; });
    clock.after(0.03, [&] { ran = true; });
    cancelled.cancel();
    // The five-second limit turns a body that never runs into a failed check instead of a hang.
    while (!ran && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(ran);
    EXPECT_FALSE(cancelledRan);
    EXPECT_GE(timer.elapsed(), 30);
    EXPECT_GT(clock.now(), 0.0);
}
