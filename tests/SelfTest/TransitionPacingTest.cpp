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
    EXPECT_EQ(TransitionPacing::judge(std::vector<double>(12, 0.040), period).text(), "12 帧，慢帧 12（长于 1.8 × 16.7 ms）");
}

} // namespace
} // namespace quarl::selftest
