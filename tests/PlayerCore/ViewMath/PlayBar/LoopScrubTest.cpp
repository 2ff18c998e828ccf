// Tests of LoopScrub.
#include "PlayerCore/ViewMath/PlayBar/LoopScrub.h"

#include <gtest/gtest.h>

using namespace quarl;

TEST(LoopScrub, HitClassifiesPresses) {
    using H = LoopScrubHit;
    struct Case {
        bool editorOpen;
        double t0;
        std::optional<double> a, b;
        double grab;
        LoopScrubHit expected;
    };
    const Case cases[] = {
        {false, 10, 10, 20, 1, H::seek()},              // closed editor: seek even on a handle
        {true, 10, 10, std::nullopt, 1, H::select(10)}, // only A set
        {true, 10.5, 10, 20, 1, H::handleA()},
        {true, 19.2, 10, 20, 1, H::handleB()},
        {true, 11, 10, 20, 1, H::select(11)}, // exactly `grab` away is no hit
        {true, 15, 10, 20, 1, H::select(15)},
        {true, 10.5, 10, 10.8, 1, H::handleA()}, // handles closer than the tolerance: A wins
        {true, 5, std::nullopt, std::nullopt, 1, H::select(5)},
    };
    for (const Case& c : cases) {
        for (bool option : {false, true}) {
            for (double duration : {0.0, 100.0}) {
                EXPECT_EQ(LoopScrub::hit(c.editorOpen, option, c.t0, c.a, c.b, duration, c.grab), c.expected)
                    << c.t0 << " option " << option << " duration " << duration;
            }
        }
    }
    EXPECT_FALSE(H::select(1) == H::select(2));
    EXPECT_FALSE(H::handleA() == H::handleB());
}

TEST(LoopScrub, CommitOrdersClampsAndRefusesShortRanges) {
    using Loop = LoopScrub::Loop;
    struct Case {
        double start, end, duration;
        std::optional<Loop> expected;
    };
    const Case cases[] = {
        {12, 5, 10, Loop{5, 10}},
        {3, 3.1, 10, std::nullopt},
        {2, 7, 0, Loop{2, 7}},
        {2, 700, -1, Loop{2, 700}},  // no upper bound while the duration is unknown
        {-1, 0.1, 10, std::nullopt}, // clamped to 0 … 0.1: too short
        {-4, -1, 0, std::nullopt},
        {1, 1.25, 10, Loop{1, 1.25}},
        {9.9, 12, 10, std::nullopt}, // clamped to 9.9 … 10: too short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoopScrub::commit(c.start, c.end, c.duration, LoopScrub::minInterval), c.expected)
            << c.start << " " << c.end;
    }
    // A range exactly the minimum long is accepted.
    EXPECT_EQ(LoopScrub::commit(2, 2.5, 10, 0.5), (Loop{2, 2.5}));
    EXPECT_EQ(LoopScrub::minInterval, 0.2);
}

TEST(LoopScrub, ProgressFraction) {
    const LoopScrub::Loop loop{60, 70};
    struct Case {
        double position, duration;
        std::optional<LoopScrub::Loop> loop;
        double expected;
    };
    const Case cases[] = {
        {59.5, 100, loop, 0.6},
        {59, 100, loop, 0.59},
        {75, 100, loop, 0.7},
        {65, 100, loop, 0.65},
        {59.2, 100, loop, 0.592}, // exactly 0.8 s before A is not caught
        {30, 0, loop, 0},
        {30, -5, std::nullopt, 0},
        {-5, 100, std::nullopt, 0},
        {150, 100, std::nullopt, 1},
        {75, 100, std::nullopt, 0.75},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(LoopScrub::progressFraction(c.position, c.duration, c.loop), c.expected)
            << c.position;
    }
    EXPECT_EQ(LoopScrub::displayedDuration(123.5, loop), 123.5);
    EXPECT_EQ(LoopScrub::displayedDuration(123.5, std::nullopt), 123.5);
}

TEST(LoopScrub, RangeColourContrastsWithTheAccent) {
    const LoopScrub::RangeColour amber{0.98, 0.72, 0.16};
    const LoopScrub::RangeColour cyan{0.15, 0.78, 0.88};
    struct Case {
        double r, g, b;
        LoopScrub::RangeColour expected;
    };
    const Case cases[] = {
        {0.2, 0.4, 0.9, amber},      // about 223°
        {0.9, 0.3, 0.2, cyan},       // about 9°
        {1, 1, 0, cyan},             // 60°, a tie of red and green counts as red
        {0, 1, 0, amber},            // 120°
        {1, 0, 1, amber},            // exactly 300°
        {1, 0, 0.99, cyan},          // 300.6°
        {0.5, 0.5, 0.5, cyan},       // grey
        {0.3, 0.3000005, 0.3, cyan}, // too little colour to have a hue
        {0.6, 1, 0, amber},          // 84°
        {0.7, 1, 0, cyan},           // 78°
        {1, 0, 0.2, cyan},           // 348°: negative hue wrapped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LoopScrub::rangeRGB(c.r, c.g, c.b), c.expected) << c.r << " " << c.g << " " << c.b;
    }
}

TEST(LoopScrub, SelectCursorFollowsOption) {
    EXPECT_TRUE(LoopScrub::cursorIndicatesSelect(true));
    EXPECT_FALSE(LoopScrub::cursorIndicatesSelect(false));
}
