// Tests of the source-rect registry and the estimated frame of a carousel card's cover.
#include "PlayerCore/ViewMath/Viewer/SourceRects.h"

#include <gtest/gtest.h>

using namespace quarl;

TEST(SourceRects, LastWriteWinsAndOnlyTheOwnFrameIsWithdrawn) {
    SourceRects rects;
    rects.publish("card:/a", {{10, 10, 100, 100}, 5});
    rects.publish("card:/a", {{20, 10, 100, 100}, 5});
    EXPECT_EQ(rects.find("card:/a")->rect.x, 20);
    rects.withdraw("card:/a", {10, 10, 100, 100}); // an older probe leaves: the newer entry stays
    EXPECT_TRUE(rects.find("card:/a"));
    rects.withdraw("card:/a", {20, 10, 100, 100});
    EXPECT_FALSE(rects.find("card:/a"));
}

TEST(SourceRects, HiddenKey) {
    SourceRects rects;
    EXPECT_FALSE(rects.hides("playbar"));
    EXPECT_TRUE(rects.setHiddenKey("playbar"));
    EXPECT_FALSE(rects.setHiddenKey("playbar"));
    EXPECT_TRUE(rects.hides("playbar"));
    EXPECT_FALSE(rects.hides("card:/a"));
    EXPECT_TRUE(rects.setHiddenKey(std::nullopt));
    EXPECT_FALSE(rects.hides("playbar"));
}

TEST(SourceRects, EstimatedCardCover) {
    EXPECT_FALSE(SourceRects::estimatedCardCover({0, 0, 10, 600}, 0));
    // A 1000 × 600 carousel at (0, 100): side = min(300, 360, 440) = 300.
    const auto centre = SourceRects::estimatedCardCover({0, 100, 1000, 600}, 0);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->rect.width, 273, 1e-9);
    EXPECT_NEAR(centre->rect.x, 500 - 136.5, 1e-9);
    EXPECT_NEAR(centre->rect.y, 400 - 175.5 + 13.5, 1e-9);
    EXPECT_NEAR(centre->radius, 300 * 0.085 * 0.62, 1e-9);
    // One card to the right: scale 0.84, x 0.62 sides.
    const auto right = SourceRects::estimatedCardCover({0, 100, 1000, 600}, 1);
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->rect.width, 273 * 0.84, 1e-9);
    EXPECT_NEAR(right->rect.x, 500 + 300 * 0.62 - 273 * 0.84 / 2, 1e-9);
    // The estimate is capped at 440 pt.
    EXPECT_NEAR(SourceRects::estimatedCardCover({0, 0, 4000, 2000}, 0)->rect.width, 0.91 * 440, 1e-9);
}
