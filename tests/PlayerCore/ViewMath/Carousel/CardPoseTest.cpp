// Tests of CardPose.
#include "PlayerCore/ViewMath/Carousel/CardPose.h"

#include <gtest/gtest.h>

using namespace quarl;

// Checks the pose computed from a card's signed distance to the centre and the visible extent on
// each side. The pose changes piecewise with distance, mirrors between left and right, and fades
// out near the edge of the visible range.
TEST(CardPose, PoseTableForAVisibleSideOf3_6) {
    const CardPose table[] = {
        // x, scale, rotationY, zIndex, dim, blur, opacity, lift; keyed by d below
        {0, 1, 0, 0, 0, 0, 1, 1},
        {0.31, 0.92, -26, -0.5, 0.15, 0, 1, 0.5},
        {0.62, 0.84, -52, -1, 0.30, 0, 1, 0},
        {0.77, 0.81, -54, -1.5, 0.36, 0.8, 1, 0},
        {0.92, 0.78, -56, -2, 0.42, 1.6, 1, 0},
        {1.12, 0.72, -60, -3, 0.54, 3.2, 0.6, 0},
        {1.24, 0.72, -60, -3.6, 0.54, 3.2, 0, 0},
    };
    // Each distance belongs to the table row of the same index. Opacity fades over the last card
    // of the range, so at 3 it is 3.6 − 3 = 0.6.
    const double ds[] = {0, 0.5, 1, 1.5, 2, 3, 3.6};
    for (int i = 0; i < 7; ++i) {
        // Only x and rotationY change sign with the side; the other values depend on distance
        // alone.
        for (double sign : {1.0, -1.0}) {
            const double d = ds[i] * sign;
            const CardPose pose = CardPose::pose(d, 3.6);
            const CardPose& want = table[i];
            constexpr double tol = 1e-12;
            EXPECT_NEAR(pose.x, sign * want.x, tol) << d;
            EXPECT_NEAR(pose.scale, want.scale, tol) << d;
            EXPECT_NEAR(pose.rotationY, sign * want.rotationY, tol) << d;
            EXPECT_NEAR(pose.zIndex, want.zIndex, tol) << d;
            EXPECT_NEAR(pose.dim, want.dim, tol) << d;
            EXPECT_NEAR(pose.blur, want.blur, tol) << d;
            EXPECT_NEAR(pose.opacity, want.opacity, tol) << d;
            EXPECT_NEAR(pose.lift, want.lift, tol) << d;
        }
    }
}

TEST(CardPose, FarCardsKeepSpreadingAndStayInvisible) {
    const CardPose far = CardPose::pose(-7, 3.6);
    // The first card step adds 0.62, the second 0.3 and each further one 0.2; seven cards away
    // leaves five such steps, 1.92 in total.
    EXPECT_NEAR(far.x, -(0.62 + 0.3 + 0.2 * 5), 1e-12);
    EXPECT_EQ(far.scale, CardPose::pose(3, 3.6).scale);
    EXPECT_EQ(far.rotationY, 60);
    EXPECT_EQ(far.opacity, 0);
    EXPECT_EQ(CardPose::pose(3.6, 3.6).opacity, 0);
    EXPECT_EQ(CardPose::pose(2.6, 3.6).opacity, 1);
    EXPECT_NEAR(CardPose::pose(-3.1, 3.6).opacity, 0.5, 1e-12);
}
