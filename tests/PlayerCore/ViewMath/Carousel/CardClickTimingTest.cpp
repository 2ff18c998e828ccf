// Tests of the card-click timing rules.
#include "PlayerCore/ViewMath/Carousel/CardClickTiming.h"

#include <gtest/gtest.h>

using namespace quarl;

TEST(CardClickTiming, SingleClickWaitsForTheShorterOfIntervalAnd0_17) {
    struct Case {
        double interval, delay;
    } cases[] = {{0.5, 0.17}, {0.4, 0.17}, {0.17, 0.17}, {0.12, 0.12}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(CardClickTiming::singleClickDelay(c.interval), c.delay) << c.interval;
    }
}

TEST(CardClickTiming, Windows) {
    // A late double click: its mouse-down came less than 0.3 s before.
    EXPECT_TRUE(CardClickTiming::isLateDoubleClick(10.29, 10.0));
    EXPECT_FALSE(CardClickTiming::isLateDoubleClick(10.3, 10.0));
    // A double click is taken for a pending click within interval + 0.1 s.
    EXPECT_TRUE(CardClickTiming::acceptsDoubleClick(10.49, 10.0, 0.4));
    EXPECT_FALSE(CardClickTiming::acceptsDoubleClick(10.5, 10.0, 0.4));
    EXPECT_DOUBLE_EQ(CardClickTiming::suppressionAfterVideoClick(10, 0.4), 10.4);
    EXPECT_DOUBLE_EQ(CardClickTiming::suppressionAfterDoubleOpen(10), 10.35);
}
