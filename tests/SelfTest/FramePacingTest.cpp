// The refresh verdict of the card checks: the rate against the screen, the slow intervals against
// the number measured, and no verdict for a covered window.
#include "SelfTest/Checks/FramePacing.h"

#include <gtest/gtest.h>

#include <string>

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

// Against a reference measured just before in the same state: the rate the renderer reached then
// bounds what is asked, and its own hiccups widen the slow count; a motion far below the reference,
// or far more hiccups than it had, still fails.
TEST(SelfTestFramePacing, AReferenceFollowsThisRendererUnderLoad) {
    struct Case {
        const char* what;
        double fps;
        int slow;
        int n;
        RedrawReference reference;
        double waitScale;
        const char* mark;
    };
    const Case cases[]{
        {"a loaded software renderer: 40 fps where the reference reached 45", 40, 2, 120, {45, 0, 60}, 1, "✓"},
        {"below 85 % of the reference", 38, 0, 120, {45, 0, 60}, 1, "✗"},
        {"the wait factor lowers the rate asked in proportion", 38, 0, 120, {45, 0, 60}, 5, "✓"},
        {"but not below its share", 7.5, 0, 120, {45, 0, 60}, 5, "✗"},
        {"a reference above the screen asks for the screen", 50, 0, 150, {90, 0, 60}, 1, "✗"},
        {"the reference's hiccups widen the count", 45, 4, 120, {45, 1, 60}, 1, "✓"},
        {"one more than that fails", 45, 5, 120, {45, 1, 60}, 1, "✗"},
        {"the wait factor widens the hiccup share", 45, 12, 120, {45, 1, 60}, 5, "✓"},
        {"but not for a motion that hiccups all through", 45, 40, 120, {45, 1, 60}, 5, "✗"},
        {"a covered window is not judged", 5, 40, 99, {45, 1, 60}, 1, "–"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pacingMark(std::string(c.what) != "a covered window is not judged", c.fps, 60,
                             c.slow, c.n, c.reference, c.waitScale),
                  c.mark)
                << c.what;
    }
}

} // namespace
} // namespace quarl
