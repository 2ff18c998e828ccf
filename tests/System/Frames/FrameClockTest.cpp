// The frame clock over a hand-driven frame link and a real window.
#include "System/Frames/FrameClock.h"
#include "System/Frames/FrameClockAnchor.h"
#include "System/Frames/WindowFrameLink.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace quarl {
namespace {

// A frame link the test drives by hand.
class FakeLink final : public FrameLink {
public:
    // The optional pointer lets a test read the pause state after the link has been moved into a
    // clock.
    explicit FakeLink(bool* pausedOut = nullptr) : pausedOut_(pausedOut) {}
    void setPaused(bool paused) override {
        paused_ = paused;
        if (pausedOut_) {
            *pausedOut_ = paused;
        }
    }
    bool paused() const override { return paused_; }
    double frameInterval() const override { return 1.0 / 120.0; }
    // One display frame; nothing arrives while paused, as with a paused display link.
    bool frame() {
        if (paused_) {
            return false;
        }
        deliverFrame();
        return true;
    }

private:
    // A new link starts paused, so no frame gets through until the clock calls setPaused(false).
    bool paused_ = true;
    bool* pausedOut_;
};

// A clock with hand-set time and a hand-driven link. The clock's time function captures this and
// reads `now`, so a test moves time only by assigning that field. The capture also means that a
// Rig must stay where it was built.
struct Rig {
    double now = 100.0;
    FrameClock clock{[this] { return now; }};
    FakeLink* link = nullptr;

    Rig() {
        auto fake = std::make_unique<FakeLink>();
        // The raw pointer is taken before the move, because the clock owns the link from then on.
        link = fake.get();
        clock.attach(std::move(fake));
    }
    bool frameAt(double time) {
        // The time is set before the frame is delivered, so the tick sees the new time. The result
        // is false when the link was paused and nothing was delivered.
        now = time;
        return link->frame();
    }
};

// The tick's return value decides whether the subscription goes on. The frame at 100.01 delivers
// the only tick, and its false empties the clock and pauses the link, so the frame at 100.02 is
// not delivered.
TEST(FrameClockTest, SubscriberReturningFalseGetsExactlyOneTickThenTheLinkPauses) {
    Rig rig;
    EXPECT_FALSE(rig.clock.running());
    int ticks = 0;
    rig.clock.subscribe([&](double, double) {
        ++ticks;
        return false;
    });
    EXPECT_TRUE(rig.clock.running());
    EXPECT_TRUE(rig.frameAt(100.01));
    EXPECT_FALSE(rig.frameAt(100.02));
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(rig.clock.running());
    EXPECT_EQ(rig.clock.subscriberCount(), 0);
}

TEST(FrameClockTest, StepsAreClampedExceptTheFirstAfterAPause) {
    Rig rig;
    std::vector<std::pair<double, double>> ticks;
    rig.clock.subscribe([&](double dt, double now) {
        ticks.emplace_back(dt, now);
        return true;
    });
    rig.frameAt(100.0);   // first frame: one frame interval
    rig.frameAt(100.5);   // stalled main thread
    rig.frameAt(100.501); // very short frame
    rig.frameAt(100.511); // ordinary frame
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_DOUBLE_EQ(ticks[0].first, 1.0 / 120.0);
    // The gap was 0.5 s, but a step is cut to 0.1 s, so a stall cannot make an animation jump by
    // its full length.
    EXPECT_DOUBLE_EQ(ticks[1].first, 0.1);
    // The gap was 0.001 s and is raised to the smallest step, 1/240 s.
    EXPECT_DOUBLE_EQ(ticks[2].first, 1.0 / 240.0);
    // 100.511 minus 100.501 is not exactly 0.01 in binary floating point, hence the tolerance.
    EXPECT_NEAR(ticks[3].first, 0.010, 1e-9);
    // The second argument is the clock's own time. It does not drift with the clamped steps.
    EXPECT_DOUBLE_EQ(ticks[3].second, 100.511);
}

TEST(FrameClockTest, FirstStepAfterAnIdleSpellIsOneFrameNotTheIdleTime) {
    Rig rig;
    const std::string first = rig.clock.subscribe([](double, double) { return true; });
    rig.frameAt(100.0);
    rig.frameAt(100.008);
    rig.clock.unsubscribe(first);
    EXPECT_FALSE(rig.clock.running());
    // With no subscriber left the link is paused, so this frame is not delivered and leaves no
    // trace in the clock.
    EXPECT_FALSE(rig.frameAt(105.0));

    double firstDt = -1;
    rig.now = 110.0;
    rig.clock.subscribe([&](double dt, double) {
        if (firstDt < 0) {
            firstDt = dt;
        }
        return true;
    });
    rig.frameAt(110.008);
    // The last delivered frame was at 100.008, a gap of 10 s. Clamping alone would give 0.1, so
    // 1/120 shows that the old frame time is dropped when the clock goes idle.
    EXPECT_DOUBLE_EQ(firstDt, 1.0 / 120.0);
}

// A frame ticks the subscribers that were there when it began. Changes made by a tick count from
// the next frame on.
TEST(FrameClockTest, SubscribersChangedDuringAFrameFollowTheSnapshotRule) {
    Rig rig;
    int lateTicks = 0;
    int victimTicks = 0;
    // Filled in after the first subscription is made. The first tick captures it by reference and
    // so reads the final identifier when the frame runs.
    std::string victim;
    rig.clock.subscribe([&](double, double) {
        rig.clock.unsubscribe(victim);
        rig.clock.subscribe([&](double, double) {
            ++lateTicks;
            return true;
        });
        // The first subscriber leaves after one tick, so exactly one late subscriber is added.
        return false;
    });
    victim = rig.clock.subscribe([&](double, double) {
        ++victimTicks;
        return true;
    });
    rig.frameAt(100.0);
    EXPECT_EQ(victimTicks, 1); // removed during the frame, still ticked in it
    EXPECT_EQ(lateTicks, 0);   // added during the frame, ticks from the next
    rig.frameAt(100.01);
    EXPECT_EQ(victimTicks, 1);
    EXPECT_EQ(lateTicks, 1);
}

TEST(FrameClockTest, SameIdentifierReplacesTheTickAndUnknownIdentifiersChangeNothing) {
    Rig rig;
    const std::string id = "same";
    int a = 0;
    int b = 0;
    // The comma operator counts the tick and then returns true, which keeps the subscription.
    rig.clock.subscribe(id, [&](double, double) { return ++a, true; });
    rig.clock.subscribe(id, [&](double, double) { return ++b, true; });
    rig.clock.unsubscribe("unknown");
    EXPECT_TRUE(rig.clock.running());
    rig.frameAt(100.0);
    // The second subscription under the same identifier replaced the first before any frame, so
    // only b is counted.
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST(FrameClockTest, MeasuredRateStaysZeroUntilOneSecondOfFrames) {
    Rig rig;
    rig.clock.subscribe([](double, double) { return true; });
    double t = 100.0;
    rig.frameAt(t); // one frame interval: 1/120
    // The first frame counts as 1/120 s and these 118 add as many steps: 119/120 s, about 0.992 s,
    // is still short of a second. The next frame completes 120 steps in 1 s, which gives 120
    // frames per second.
    for (int i = 0; i < 118; ++i) {
        t += 1.0 / 120.0;
        rig.frameAt(t);
    }
    EXPECT_EQ(rig.clock.measuredFPS(), 0.0);
    t += 1.0 / 120.0;
    rig.frameAt(t);
    EXPECT_NEAR(rig.clock.measuredFPS(), 120.0, 1e-6);
}

TEST(FrameClockTest, WithoutALinkSubscribersWaitAndANewLinkKeepsThem) {
    double now = 5.0;
    FrameClock clock([&] { return now; });
    int ticks = 0;
    clock.subscribe([&](double, double) { return ++ticks, true; });
    EXPECT_FALSE(clock.hasLink());
    // A subscriber alone does not make the clock run: it also needs a link to deliver frames.
    EXPECT_FALSE(clock.running());

    bool firstPaused = true;
    auto first = std::make_unique<FakeLink>(&firstPaused);
    FakeLink* firstLink = first.get();
    clock.attach(std::move(first));
    // Attaching a link while a subscriber is waiting takes the link out of its paused state at
    // once.
    EXPECT_FALSE(firstPaused);
    firstLink->frame();
    EXPECT_EQ(ticks, 1);

    // Another screen: the link is made again and the subscriber stays.
    auto second = std::make_unique<FakeLink>();
    FakeLink* secondLink = second.get();
    clock.attach(std::move(second));
    // The new link starts paused, like every FakeLink, so running here means that the clock
    // resumed it for the subscriber it kept.
    EXPECT_TRUE(clock.running());
    now = 5.01;
    secondLink->frame();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(clock.subscriberCount(), 1);
}

TEST(FrameClockTest, AnchorDrivesTheClockFromItsWindowOnlyWhileSubscribed) {
    // The clock is declared before the window and so is destroyed after it. The anchor holds on to
    // this clock and lives in the window's item tree.
    FrameClock clock;
    QQuickWindow window;
    window.resize(64, 64);
    auto* anchor = new FrameClockAnchor(clock, window.contentItem());
    // The anchor sits in the window's content, so it must accept no mouse buttons, or it could
    // take clicks meant for other items.
    EXPECT_FALSE(anchor->acceptedMouseButtons());
    // The anchor gives the clock its link as soon as it is placed in the window, even before the
    // window is shown.
    EXPECT_TRUE(clock.hasLink());
    EXPECT_FALSE(clock.running());
    window.show();

    int ticks = 0;
    double lastNow = 0;
    bool ordered = true;
    clock.subscribe([&](double dt, double now) {
        // Once false, this stays false, so a single tick with a time that did not advance or a
        // step outside the limits fails the test. Starting lastNow at 0 lets the first tick pass.
        ordered = ordered && now > lastNow && dt >= FrameClock::minStep && dt <= FrameClock::maxStep;
        lastNow = now;
        // Ticks one to four return true, and the fifth returns false and ends the subscription.
        return ++ticks < 5;
    });
    QElapsedTimer timer;
    timer.start();
    while (ticks < 5 && timer.elapsed() < 10000) {
        QGuiApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(ticks, 5);
    EXPECT_TRUE(ordered);
    EXPECT_FALSE(clock.running());
    // Idle: no more ticks arrive.
    timer.restart();
    // Events keep running for 200 ms, so a timer or a frame request left behind by the clock would
    // get its chance to tick.
    while (timer.elapsed() < 200) {
        QGuiApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(ticks, 5);
}

} // namespace
} // namespace quarl

namespace quarl {
namespace {

// Ticking must cost no rendering: a subscriber that changes nothing on screen leaves the window
// undrawn. Swapped frames are counted over 60 ticks, after the window has settled.
TEST(FrameClockTest, TicksNeverMakeTheWindowRender) {
    FrameClock clock;
    QQuickWindow window;
    window.resize(64, 64);
    new FrameClockAnchor(clock, window.contentItem());
    int swaps = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { ++swaps; });
    window.show();
    // The window's first frame, drawn because it was exposed.
    while (swaps == 0) {
        QGuiApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    // Anything the first frame scheduled settles over a few ticks.
    int ticks = 0;
    // Ten ticks give follow-up frames from the first exposure time to be drawn, so they are not
    // counted against the measured run.
    clock.subscribe([&](double, double) { return ++ticks < 10; });
    while (clock.running()) {
        QGuiApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    // Both counters start again, so only swaps during the next 60 ticks count.
    swaps = 0;
    ticks = 0;
    clock.subscribe([&](double, double) { return ++ticks < 60; });
    while (clock.running()) {
        QGuiApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(ticks, 60);
    EXPECT_EQ(swaps, 0);
    // The counter does see a frame that was asked for.
    window.update();
    // Without this check, a signal that had stopped arriving would also leave the count at zero
    // and the test would pass for the wrong reason.
    while (swaps == 0) {
        QGuiApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
}

TEST(FrameClockTest, TimerIntervalFollowsTheScreenRate) {
    struct Case {
        double interval;
        int milliseconds;
    };
    // The interval in seconds becomes whole milliseconds, rounded to the nearest: 16.67 gives 17,
    // 8.33 gives 8 and 6.94 gives 7. Zero, negative and not-a-number intervals fall back to 16.
    // The result stays within 1 and 1000, so 0.001 ms becomes 1 and 5 s becomes 1000.
    for (const Case& c : {Case{1.0 / 60.0, 17}, Case{1.0 / 120.0, 8}, Case{1.0 / 144.0, 7}, Case{0.0, 16},
                          Case{-1.0, 16}, Case{std::nan(""), 16}, Case{1e-6, 1}, Case{5.0, 1000}}) {
        EXPECT_EQ(WindowFrameLink::timerInterval(c.interval), c.milliseconds) << c.interval;
    }
}

} // namespace
} // namespace quarl
