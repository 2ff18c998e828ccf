// A transition's frames judged against the frame clock's period, not against one another.
#include "SelfTest/Audits/TransitionPacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarl::selftest {
namespace {

TEST(TransitionPacing, FramesAreSlowAgainstTheClockPeriod) {
    const double period = 1.0 / 60.0;
    struct Case {
        const char* what;
        std::vector<double> intervals;
        int slow;
        bool passed;
    };
    const Case cases[] = {
        {"no frame at all", {}, 0, false},
        {"smooth at the screen's rate", std::vector<double>(30, period), 0, true},
        {"25 fps all through", std::vector<double>(12, 0.040), 12, false},
        {"three hitches", {period, period, 0.05, period, 0.05, period, 0.1}, 3, true},
        {"four hitches", {0.05, period, 0.05, 0.05, period, 0.1}, 4, false},
        {"just under 1.8 periods", std::vector<double>(10, 1.79 * period), 0, true},
    };
    for (const Case& c : cases) {
        const TransitionPacing p = TransitionPacing::judge(c.intervals, period);
        EXPECT_EQ(p.slow, c.slow) << c.what;
        EXPECT_EQ(p.passed, c.passed) << c.what;
        EXPECT_EQ(p.frames, static_cast<int>(c.intervals.size())) << c.what;
    }
    EXPECT_EQ(TransitionPacing::judge({}, period).text(), "没有记到一帧");
    EXPECT_EQ(TransitionPacing::judge(std::vector<double>(12, 0.040), period).text(), "12 帧，慢帧 12（长于 1.8 × 16.7 ms；至多 3）");
}

// Against the period the window reached in this run (redrawn still on every frame): a loaded
// renderer's longer frames are not slow, its hiccups widen the count, and a transition slow all
// through, or with no frame, still fails.
TEST(TransitionPacing, FramesAreSlowAgainstTheReachedPeriod) {
    const double period = 1.0 / 60.0;
    const std::vector<double> loaded(60, 0.030);    // 33 fps, no hiccup
    std::vector<double> hiccups(60, 0.030);         // 33 fps, one interval in ten twice as long
    for (size_t i = 0; i < hiccups.size(); i += 10) {
        hiccups[i] = 0.060;
    }
    struct Case {
        const char* what;
        std::vector<double> intervals;
        const std::vector<double>* reference;
        double waitScale;
        bool passed;
    };
    const Case cases[] = {
        {"frames at the reached period", std::vector<double>(30, 0.030), &loaded, 1, true},
        {"the screen's period itself is never slow", std::vector<double>(30, period), &loaded, 1, true},
        {"slow all through against the reached period", std::vector<double>(30, 0.060), &loaded, 1, false},
        {"four hitches without hiccups in the reference", {0.03, 0.06, 0.06, 0.06, 0.06, 0.03}, &loaded, 1, false},
        {"six hitches in 30 frames where the machine hiccups 1 in 10", [] {
             std::vector<double> v(30, 0.030);
             for (size_t i = 0; i < 6; ++i) v[i * 5] = 0.060;
             return v;
         }(), &hiccups, 1, true},
        {"slow all through is not widened away", std::vector<double>(30, 0.060), &hiccups, 5, false},
        {"no frame at all", {}, &hiccups, 5, false},
    };
    for (const Case& c : cases) {
        const TransitionPacing p = TransitionPacing::judge(c.intervals, period, *c.reference, c.waitScale);
        EXPECT_EQ(p.passed, c.passed) << c.what << ": " << p.text();
    }
    EXPECT_EQ(TransitionPacing::judge(std::vector<double>(30, 0.03), period, hiccups, 1).text(),
              "30 帧，慢帧 0（长于 1.8 × 30.0 ms；至多 6）");
}

} // namespace
} // namespace quarl::selftest
