// A transition's frames judged against the frame clock's period, not against one another.
#include "SelfTest/Audits/TransitionPacing.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A window drawn every `step` seconds: `still` frames at rest, then a flight of `moves` changes
// each held `hold` frames (the item in its motion), then `still` frames at the end state.
std::vector<MotionFrame> flight(double step, int still, int moves, int hold, bool fade = false) {
    std::vector<MotionFrame> frames;
    double at = 0;
    const auto add = [&](bool moving, double progress) {
        MotionFrame f;
        f.at = at;
        f.moving = moving;
        f.x = fade ? 0 : 100 * progress;
        f.width = fade ? 200 : 200 + 300 * progress;
        f.height = f.width;
        f.opacity = fade ? progress : 1;
        f.backdrop = progress;
        frames.push_back(f);
        at += step;
    };
    for (int k = 0; k < still; ++k) {
        add(false, 0);
    }
    for (int k = 1; k <= moves; ++k) {
        for (int h = 0; h < hold; ++h) {
            add(true, static_cast<double>(k) / moves);
        }
    }
    for (int k = 0; k < still; ++k) {
        add(false, 1);
    }
    return frames;
}

// The frames of the motion itself are judged: the still frames around it count for nothing, a
// flight that jumps to its end, one shown at a third of the window's rate, or one whose layer
// never got there fails; a long stall keeps its whole length.
TEST(TransitionPacing, TheMotionsOwnFramesAreJudged) {
    const double period = 1.0 / 60.0;
    const std::vector<double> reference(60, 0.030);
    std::vector<MotionFrame> stalled = flight(0.030, 20, 12, 1);
    for (size_t k = 26; k < stalled.size(); ++k) {
        stalled[k].at += 0.25;
    }
    std::vector<MotionFrame> idleGlow = flight(0.030, 30, 0, 1);
    for (size_t k = 0; k < idleGlow.size(); ++k) {
        idleGlow[k].backdrop = 0.01 * static_cast<double>(k);
    }
    struct Case {
        const char* what;
        std::vector<MotionFrame> frames;
        bool reached;
        int motionFrames;
        bool jumped;
        bool passed;
    };
    const Case cases[] = {
        {"a flight at the window's rate between still frames", flight(0.030, 20, 12, 1), true, 12, false, true},
        {"a fade at the window's rate", flight(0.030, 20, 12, 1, true), true, 12, false, true},
        {"a flight that jumps to its end", flight(0.030, 20, 1, 1), true, 1, true, false},
        {"a flight of two frames", flight(0.030, 20, 2, 1), true, 2, true, false},
        {"a flight shown every third frame (90 ms)", flight(0.030, 20, 12, 3), true, 12, false, false},
        {"a flight whose layer never opened", flight(0.030, 20, 12, 1), false, 12, false, false},
        {"no motion at all, only the backdrop breathing at rest", idleGlow, true, 0, true, false},
        {"no frame at all", {}, true, 0, true, false},
    };
    for (const Case& c : cases) {
        const TransitionPacing p = TransitionPacing::judgeMotion(c.frames, period, reference, 1, c.reached);
        EXPECT_EQ(p.motionFrames, c.motionFrames) << c.what << ": " << p.text();
        EXPECT_EQ(p.jumped, c.jumped) << c.what << ": " << p.text();
        EXPECT_EQ(p.passed, c.passed) << c.what << ": " << p.text();
    }
    const std::vector<double> gaps = TransitionPacing::motionIntervals(stalled);
    ASSERT_EQ(gaps.size(), 11U);
    EXPECT_NEAR(*std::max_element(gaps.begin(), gaps.end()), 0.28, 1e-9);
    EXPECT_EQ(TransitionPacing::judgeMotion(flight(0.030, 20, 1, 1), period, reference, 1, true).text(),
              "动作只有 1 帧（跳到终点）");
    EXPECT_EQ(TransitionPacing::judgeMotion(flight(0.030, 20, 12, 1), period, reference, 1, false).text(),
              "11 帧，慢帧 0（长于 1.8 × 30.0 ms；至多 3）；层没有到达终态");
    EXPECT_EQ(TransitionPacing::judgeMotion({}, period, reference, 1, false).text(), "没有记到一帧；层没有到达终态");
}

} // namespace
} // namespace quarl::selftest
