// The refresh verdict of the card checks: the rate against the screen and the reference, the slow
// intervals against the number measured, no verdict for a covered window, and the intervals read
// from the frame clock's tick times rather than its clamped steps.
#include "SelfTest/Checks/FramePacing.h"

#include "SelfTest/Checks/FrameClockStamps.h"
#include "SelfTest/SelfTest.h"
#include "System/Frames/FrameClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace quarl {
namespace {

struct PacingCase {
    const char* what;
    bool visible;
    double fps;
    double hz;
    int slow;
    int n;
    const char* mark;
};

TEST(SelfTestFramePacing, MarksByRateAndSlowIntervals) {
    const PacingCase cases[]{
        {"150 intervals allow 3 slow", true, 60, 60, 3, 150, "✓"},
        {"150 intervals refuse 4 slow", true, 60, 60, 4, 150, "✗"},
        {"99 intervals allow 2 slow", true, 60, 60, 2, 99, "✓"},
        {"99 intervals refuse 3 slow", true, 60, 60, 3, 99, "✗"},
        {"100 intervals allow 2 slow", true, 60, 60, 2, 100, "✓"},
        {"100 intervals refuse 3 slow", true, 60, 60, 3, 100, "✗"},
        {"85 % of the screen's rate is enough", true, 51, 60, 0, 90, "✓"},
        {"below 85 % is not", true, 50.9, 60, 0, 90, "✗"},
        {"an unknown rate counts as 1 Hz", true, 1, 0, 0, 10, "✓"},
        {"a covered window is not judged", false, 5, 60, 40, 99, "–"},
    };
    for (const PacingCase& c : cases) {
        EXPECT_EQ(pacingMark(c.visible, c.fps, c.hz, c.slow, c.n), c.mark) << c.what;
    }
}

// Against the reference of the motion's state: the rate the renderer reached then bounds what is
// asked, and its own hiccups widen the slow count; a motion far below the reference, or far more
// hiccups than it had, fails.
TEST(SelfTestFramePacing, AReferenceFollowsThisRendererUnderLoad) {
    struct Case {
        const char* what;
        double fps;
        int slow;
        int n;
        RedrawReference reference;
        const char* mark;
    };
    const Case cases[]{
        {"a loaded software renderer: 40 fps where the reference reached 45", 40, 2, 120, {45, 0, 60}, "✓"},
        {"below 85 % of the reference", 38, 0, 120, {45, 0, 60}, "✗"},
        {"a card switch held to 16 fps beside a quiet reference", 16, 0, 50, {57, 3, 86}, "✗"},
        {"a card switch held to 13 fps beside a loaded reference", 13, 0, 40, {29, 0, 44}, "✗"},
        {"a good switch on the loaded machine", 26, 1, 80, {29, 1, 44}, "✓"},
        {"a reference above the screen asks for the screen", 50, 0, 150, {90, 0, 60}, "✗"},
        {"the reference's hiccups widen the count", 45, 4, 120, {45, 1, 60}, "✓"},
        {"one more than that fails", 45, 5, 120, {45, 1, 60}, "✗"},
        {"a motion that hiccups all through", 45, 40, 120, {45, 3, 60}, "✗"},
        {"a covered window is not judged", 5, 40, 99, {45, 1, 60}, "–"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pacingMark(std::string(c.what) != "a covered window is not judged", c.fps, 60, c.slow, c.n,
                             c.reference),
                  c.mark)
                << c.what;
    }
}

// A frame link the test drives by hand.
class HandLink final : public FrameLink {
public:
    void setPaused(bool paused) override { paused_ = paused; }
    bool paused() const override { return paused_; }
    double frameInterval() const override { return 1.0 / 60.0; }
    void frame() {
        if (!paused_) {
            deliverFrame();
        }
    }

private:
    bool paused_ = true;
};

// Frames 60 ms apart with a 150 ms stall every tenth: the frame clock's steps are clamped to a
// tenth of a second, below 1.8 × 60 ms, and show no slow frame; the noted tick times show each
// stall, and the rate they give is the display's.
TEST(SelfTestFramePacing, SlowFramesComeFromTheTicksNotTheClampedSteps) {
    double now = 50.0;
    FrameClock clock([&now] { return now; });
    auto link = std::make_unique<HandLink>();
    HandLink* hand = link.get();
    clock.attach(std::move(link));
    std::vector<double> steps;
    const std::string watcher = clock.subscribe([&steps](double dt, double) {
        steps.push_back(dt);
        return true;
    });
    FrameClockStamps stamps(clock);
    double span = 0;
    for (int k = 1; k <= 40; ++k) {
        const double gap = k % 10 == 0 ? 0.150 : 0.060;
        now += gap;
        span += gap;
        hand->frame();
    }
    const std::vector<double> intervals = stamps.finish();
    clock.unsubscribe(watcher);

    ASSERT_EQ(intervals.size(), 39u); // the first tick opens the first interval
    const SelfTest::FrameFigures clamped = SelfTest::figures(std::span<const double>(steps).subspan(1));
    EXPECT_EQ(clamped.slow, 0);
    EXPECT_NEAR(clamped.maxDt, 100.0, 1e-9);
    const SelfTest::FrameFigures shown = SelfTest::figures(intervals);
    EXPECT_EQ(shown.slow, 4);
    EXPECT_NEAR(shown.maxDt, 150.0, 1e-9);
    EXPECT_NEAR(shown.fps, 39.0 / (span - 0.060), 1e-9);
    // Nothing is noted once finished.
    now += 0.06;
    hand->frame();
    EXPECT_EQ(stamps.finish().size(), 39u);
}

} // namespace
} // namespace quarl
