// Tests of VideoPlacement: the stage's slot, the slot choice, the shown test and the swipe.
#include "PlayerCore/ViewMath/Stage/VideoPlacement.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::VideoPlacement;

// Checks the decisions that place the video surface: the rectangle inside a stage, which of
// several stages is used, whether the surface is seen at all, and when a sideways swipe leaves the
// stage. The first three are plain functions of their arguments. The swipe alone keeps state, a
// running horizontal distance, so its events must be fed in order, with the begin and end flags
// marking each gesture.
TEST(VideoPlacement, StageSlotFitsCentresAndRoundsOnlyTheWindowedMiniStage) {
    struct Case {
        double w, h, aspect;
        bool mini, fullScreen;
        double x, y, width, height, radius, border;
    };
    // 400 high at aspect 2 is 800 wide, which leaves 100 on each side. In the third row 0.3 · 800
    // = 240, and (1000 - 240) / 2 = 380.
    const Case cases[] = {
        {1000, 400, 2.0, false, false, 100, 0, 800, 400, 0, 0}, // bars left and right
        {1000, 800, 2.0, false, false, 0, 150, 1000, 500, 0, 0}, // bars above and below
        {1000, 800, 0, false, false, 380, 0, 240, 800, 0, 0},    // aspect 0 counts as 0.3
        {520, 260, 2.0, true, false, 0, 0, 520, 260, 14, 1},
        {520, 260, 2.0, true, true, 0, 0, 520, 260, 0, 0}, // full screen: square, no border
        {0, 0, 2.0, false, false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const StageSlot slot = stageSlot(c.w, c.h, c.aspect, c.mini, c.fullScreen);
        EXPECT_DOUBLE_EQ(slot.fit.x, c.x) << c.w << "x" << c.h << " a=" << c.aspect;
        EXPECT_DOUBLE_EQ(slot.fit.y, c.y) << c.w << "x" << c.h << " a=" << c.aspect;
        EXPECT_DOUBLE_EQ(slot.fit.width, c.width) << c.w << "x" << c.h << " a=" << c.aspect;
        EXPECT_DOUBLE_EQ(slot.fit.height, c.height) << c.w << "x" << c.h << " a=" << c.aspect;
        // Radius and border go together: 14 and 1 for the mini stage in a window, 0 and 0 in the
        // other cases.
        EXPECT_DOUBLE_EQ(slot.radius, c.radius);
        EXPECT_DOUBLE_EQ(slot.borderOpacity, c.border);
    }
}

TEST(VideoPlacement, TheLastSlotOfTheWindowsModeWinsElseTheLastSlot) {
    struct Case {
        std::vector<bool> minis;
        bool pinned;
        std::optional<std::size_t> chosen;
    };
    // The list holds each slot's mini flag in order, and the result is an index. For true, false,
    // true with the mini window wanted, the scan from the end stops at 2. If no slot matches, the
    // last one is taken, and only an empty list gives nullopt.
    const Case cases[] = {
        {{false}, false, 0},
        {{false, true}, true, 1},
        {{false, true}, false, 0},
        {{false}, true, 0},             // only a large stage while mini: the fallback
        {{true, false, true}, true, 2}, // scanned from the last
        {{true, true}, false, 1},
        {{}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseSlot(c.minis, c.pinned), c.chosen) << c.minis.size() << " pinned=" << c.pinned;
    }
}

TEST(VideoPlacement, SurfaceIsSeenOnlyForAVideoOnItsStageOrInTheMiniWindow) {
    struct Case {
        bool video, pinned, dismissed, nowPlaying, queued, shown;
    };
    // The large stage needs a video, a queue, the now-playing tab and no dismissal. The mini row
    // has the stage dismissed and another tab open, and is still shown.
    const Case cases[] = {
        {true, false, false, true, true, true},
        {false, false, false, true, true, false}, // audio
        {true, false, false, false, true, false}, // playlist tab
        {true, false, true, true, true, false},   // stage dismissed
        {true, true, true, false, true, true},    // mini shows whatever was dismissed
        {true, false, false, true, false, false}, // empty queue
    };
    for (const Case& c : cases) {
        // The five flags share one type, so a swapped pair would still compile. The argument order
        // here has to match the struct's fields.
        EXPECT_EQ(surfaceShown(c.video, c.pinned, c.dismissed, c.nowPlaying, c.queued), c.shown)
            << c.video << c.pinned << c.dismissed << c.nowPlaying << c.queued;
    }
}

TEST(VideoPlacement, SwipeLeavesOncePerGestureAfterMoreThanSeventyPoints) {
    struct Step {
        double dx, dy;
        bool began, ended, leaves;
    };
    // The horizontal amounts are added with their sign and the size of the sum is compared with
    // 70. 40 + 40 = 80 leaves, while 50 - 50 + 60 = 60 stays. -40 and -31 make -71, which leaves
    // to the other side, and the mostly vertical event between them adds nothing.
    const std::vector<std::vector<Step>> gestures = {
        {{40, 0, true, false, false}, {40, 0, false, false, true}, {40, 0, false, false, false}},
        {{35, 0, true, false, false}, {35, 0, false, false, false}},                       // exactly 70 stays
        {{50, 0, true, false, false}, {-50, 0, false, false, false}, {60, 0, false, false, false}},
        {{-40, 0, true, false, false}, {0, 90, false, false, false}, {-31, 5, false, false, true}}, // vertical skipped
        {{60, 0, true, true, false}, {60, 0, false, false, false}}, // an ended gesture starts from 0
    };
    for (std::size_t g = 0; g < gestures.size(); ++g) {
        // One Swipe per gesture list, since the distance and the fact of having left persist
        // between steps.
        Swipe swipe;
        for (std::size_t i = 0; i < gestures[g].size(); ++i) {
            const Step& s = gestures[g][i];
            EXPECT_EQ(swipe.step(s.dx, s.dy, s.began, s.ended), s.leaves) << "gesture " << g << " step " << i;
        }
    }
    // A new gesture after leaving starts again from 0.
    Swipe swipe;
    EXPECT_FALSE(swipe.step(50, 0, true, false));
    // The event that ends the gesture still counts: 50 + 50 = 100 leaves on this very step, and
    // the reset comes after it.
    EXPECT_TRUE(swipe.step(50, 0, false, true));
    EXPECT_FALSE(swipe.step(50, 0, true, false));
    // 50 + 30 = 80 leaves again, which shows that the earlier leave no longer blocks the new
    // gesture.
    EXPECT_TRUE(swipe.step(30, 0, false, false));
}
