// The refresh verdict of the card checks: the rate against the screen, the slow intervals against
// the number measured, and no verdict for a covered window.
#include "SelfTest/Checks/FramePacing.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace quarl
