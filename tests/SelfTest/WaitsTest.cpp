// The harness's waits on the event loop: the pause, the poll, a job on the worker pool, and a run
// destroyed while it waits, which never resumes.
#include "SelfTest/SelfTest.h"
#include "RunTask.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace quarl {
namespace {

using selftest::Task;
using testing::runToEnd;

TEST(SelfTestWaits, SleepLetsTheEventLoopRun) {
    bool queuedRan = false;
    QElapsedTimer clock;
    clock.start();
    auto step = [](bool& seen) -> Task<bool> {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&seen] { seen = true; }, Qt::QueuedConnection);
        {
            auto step1 = SelfTest::sleep(0.2);
            co_await step1;
        }
        co_return seen;
    }(queuedRan);
    ASSERT_TRUE(runToEnd(step));
    EXPECT_TRUE(step.await_resume()) << "a queued event ran during the pause";
    EXPECT_GE(clock.elapsed(), 190);
}

TEST(SelfTestWaits, PollStopsAtTheConditionOrGivesUp) {
    int checks = 0;
    auto late = SelfTest::poll(0.01, 50, [&checks] { return ++checks >= 3; });
    ASSERT_TRUE(runToEnd(late));
    EXPECT_TRUE(late.await_resume());
    EXPECT_EQ(checks, 3);

    int never = 0;
    auto none = SelfTest::poll(0.01, 5, [&never] {
        ++never;
        return false;
    });
    ASSERT_TRUE(runToEnd(none));
    EXPECT_FALSE(none.await_resume());
    EXPECT_EQ(never, 6) << "five checks a step apart, then the last look";
}

// The run's one wait factor stretches a poll's looks and the time a verdict allows, and a value
// it cannot use leaves every wait as written.
TEST(SelfTestWaits, TheWaitFactorStretchesEveryBoundedWait) {
    struct Case {
        double factor;
        bool usable;
        int looks; // of a poll of five checks: the checks, then the last look
        double allowed;
    };
    const Case cases[] = {
        {1.0, true, 6, 2.0},
        {2.5, true, 14, 5.0},
        {5.0, true, 26, 10.0},
        {0.5, false, 6, 2.0},
        {25.0, false, 6, 2.0},
        {std::nan(""), false, 6, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(SelfTest::setWaitScale(c.factor), c.usable);
        int looks = 0;
        auto never = SelfTest::poll(0.001, 5, [&looks] {
            ++looks;
            return false;
        });
        ASSERT_TRUE(runToEnd(never));
        EXPECT_FALSE(never.await_resume());
        EXPECT_EQ(looks, c.looks);
        EXPECT_DOUBLE_EQ(SelfTest::limit(2.0), c.allowed);
        EXPECT_TRUE(SelfTest::within(c.allowed, 2.0));
        EXPECT_FALSE(SelfTest::within(c.allowed + 0.01, 2.0)) << "a time past the limit × the factor fails";
    }
    SelfTest::setWaitScale(1.0);
}

TEST(SelfTestWaits, PoolJobResumesOnTheMainThread) {
    QThread* main = QThread::currentThread();
    auto step = [](QThread* mainThread) -> Task<std::pair<bool, bool>> {
        auto step2 = selftest::onPool([mainThread] { return QThread::currentThread() != mainThread; });
        const bool offMain = co_await step2;
        co_return std::make_pair(offMain, QThread::currentThread() == mainThread);
    }(main);
    ASSERT_TRUE(runToEnd(step));
    const auto [offMain, backOnMain] = step.await_resume();
    EXPECT_TRUE(offMain);
    EXPECT_TRUE(backOnMain);
}

TEST(SelfTestWaits, ADestroyedRunNeverResumes) {
    auto resumed = std::make_shared<bool>(false);
    auto poolResumed = std::make_shared<bool>(false);
    std::atomic<bool> jobRan = false;
    {
        auto run = [](std::shared_ptr<bool> flag) -> Task<> {
            {
                auto step3 = SelfTest::sleep(0.05);
                co_await step3;
            }
            *flag = true;
        }(resumed);
        auto pooled = [](std::shared_ptr<bool> flag, std::atomic<bool>& ran) -> Task<> {
            {
                auto step4 = selftest::onPool([&ran] { ran = true; });
                co_await step4;
            }
            *flag = true;
        }(poolResumed, jobRan);
        run.start();
        pooled.start();
        // Both are suspended; leaving the scope destroys their frames, as quitting does.
    }
    auto wait = []() -> Task<> { co_await SelfTest::sleep(0.3); }();
    ASSERT_TRUE(runToEnd(wait));
    EXPECT_FALSE(*resumed);
    EXPECT_TRUE(jobRan);
    EXPECT_FALSE(*poolResumed);
}

} // namespace
} // namespace quarl
