// Tests of the carousel's measures: card size, slot, visible window, centre card and transforms,
// and of the cover card's own measures.
#include "PlayerCore/ViewMath/Carousel/CardMeasures.h"
#include "PlayerCore/ViewMath/Carousel/CarouselLayout.h"

#include <gtest/gtest.h>

using namespace quarl;

// Checks the geometry that turns an offered area and a carousel position into card size, spacing,
// visible range and drawing values. The side is derived first and the slot follows from it; the
// cover card's measures also scale from a side. Further checks pin shadow, sheen, tilt, reflection
// and which face a flipping card shows. These are pure calculations, so the cases need no shared
// setup.
TEST(CarouselLayout, SideAndSlotForOfferedSizes) {
    struct Case {
        // The side is the smallest of 0.32 × width, 0.62 × height and 460, rounded down. The slot
        // is 0.62 × that side, so 409 gives 253.58.
        double w, h, side, slot;
    } cases[] = {
        {1000, 600, 320, 198.4},  // 0.32 × w wins
        {2000, 1000, 460, 285.2}, // capped
        {1540, 660, 409, 253.58}, // 0.62 × 660 = 409.2, floored
        {300, 900, 96, 59.52},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const double side = CarouselLayout::side(c.w, c.h);
        EXPECT_DOUBLE_EQ(side, c.side) << c.w << "×" << c.h;
        EXPECT_NEAR(CarouselLayout::slot(side), c.slot, 1e-9);
    }
}

TEST(CarouselLayout, VisibleWindowIsFourCardsEitherSide) {
    struct Case {
        double p;
        int n;
        // Both ends are inclusive. The lower end is position − 4 rounded down and the upper is
        // position + 4 rounded up, then both are held to the queue: 5.3 gives 1 to 10. An empty
        // queue has no range.
        std::optional<CarouselLayout::Range> range;
    } cases[] = {
        {5.0, 20, CarouselLayout::Range{1, 9}},
        {5.3, 20, CarouselLayout::Range{1, 10}},
        {0, 3, CarouselLayout::Range{0, 2}},
        {199, 200, CarouselLayout::Range{195, 199}},
        {-0.4, 5, CarouselLayout::Range{0, 4}}, // rubber band past the first card
        {0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CarouselLayout::visible(c.p, c.n), c.range) << c.p << " of " << c.n;
    }
    // At most ten cards exist whatever the queue length.
    const auto wide = CarouselLayout::visible(57.5, 200);
    // The range must exist before its ends are read below.
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->last - wide->first + 1, 10);
}

TEST(CarouselLayout, CentreCardNeedsToBeWithinHalfACardAndCentred) {
    EXPECT_TRUE(CarouselLayout::isCenter(3, 3.2, 3));
    // The arguments are the card's index, the position and the centred index; a card must match
    // the centred index and also lie less than half a card away.
    EXPECT_FALSE(CarouselLayout::isCenter(2, 2.5, 3));
    EXPECT_FALSE(CarouselLayout::isCenter(3, 2.5, 3)); // exactly half way: no centre card
    EXPECT_FALSE(CarouselLayout::isCenter(0, 0.2, 1));
}

TEST(CarouselLayout, DrawnScaleAndTurn) {
    // Scales very close to 1 snap to exactly 1, while clearly smaller ones pass unchanged.
    EXPECT_EQ(CarouselLayout::drawnScale(1.0005), 1.0);
    EXPECT_EQ(CarouselLayout::drawnScale(0.9995), 1.0);
    EXPECT_EQ(CarouselLayout::drawnScale(0.84), 0.84);
    // The drawn turn is the pose's rotation times −0.7.
    EXPECT_DOUBLE_EQ(CarouselLayout::turnAngle(-52), 36.4);
    EXPECT_EQ(CarouselLayout::turnPerspective(36.4), 0.3);
    EXPECT_EQ(CarouselLayout::turnPerspective(0.01), 0.0);
    // The threshold applies to the angle's magnitude, so a small negative turn also gets
    // perspective.
    EXPECT_EQ(CarouselLayout::turnPerspective(-0.02), 0.3);
}

TEST(CardMeasures, MeasuresForSides) {
    const CardMeasures m320 = CardMeasures::forSide(320);
    EXPECT_EQ(m320.height, 374);
    EXPECT_EQ(m320.radius, 27);
    EXPECT_EQ(m320.margin, 14);
    // The cover fills the side minus a margin on both edges: 320 − 2 × 14 = 292.
    EXPECT_EQ(m320.coverSide, 292);
    EXPECT_NEAR(m320.coverRadius, 16.74, 1e-9);
    EXPECT_EQ(m320.rise, 11);
    EXPECT_EQ(m320.badgePadding, 22);
    EXPECT_NEAR(m320.titleSize, 13.44, 1e-9);

    const CardMeasures m100 = CardMeasures::forSide(100);
    EXPECT_EQ(m100.height, 117);
    EXPECT_EQ(m100.radius, 8);
    EXPECT_EQ(m100.margin, 4);
    EXPECT_EQ(m100.coverSide, 92);
    // Text sizes have a lower limit: scaling 13.44 down from a side of 320 would give only 4.2
    // here.
    EXPECT_EQ(m100.titleSize, 12.5);
    EXPECT_EQ(m100.artistSize, 10.5);
}

TEST(CardMeasures, ShadowSheenTiltAndFaces) {
    EXPECT_EQ(CardShadow::of(0, false), (CardShadow{0.06, 14, 8}));
    const CardShadow up = CardShadow::of(1, true);
    EXPECT_NEAR(up.opacity, 0.28, 1e-12);
    EXPECT_EQ(up.radius, 42);
    EXPECT_EQ(up.offsetY, 26);

    const CardSheen centre = CardSheen::of(0);
    EXPECT_NEAR(centre.clearBefore, 0.18, 1e-12);
    EXPECT_NEAR(centre.peak, 0.28, 1e-12);
    EXPECT_NEAR(centre.clearAfter, 0.38, 1e-12);
    // The shift of −0.6 pushes all three stops below zero, for example 0.38 − 0.6 = −0.22, so each
    // is held at 0.
    const CardSheen right = CardSheen::of(3); // s = −0.96, clamped to −0.6
    EXPECT_EQ(right.clearBefore, 0);
    EXPECT_EQ(right.peak, 0);
    EXPECT_EQ(right.clearAfter, 0);

    EXPECT_EQ(CardTilt::of(true, 1, 1, true, false), (CardTilt{2.5, -2}));
    EXPECT_EQ(CardTilt::of(true, 1, 1, false, false), (CardTilt{0, 0})); // side card
    EXPECT_EQ(CardTilt::of(true, 1, 1, true, true), (CardTilt{0, 0}));  // lifted
    EXPECT_EQ(CardTilt::of(false, 1, 1, true, false), (CardTilt{0, 0}));

    EXPECT_EQ(CardLook::reflectionOpacity(1, true), 0);
    EXPECT_NEAR(CardLook::reflectionOpacity(0, false), 0.35, 1e-12);
    // Very faint reflections are skipped; the cutoff lies between 0.05 and 0.06.
    EXPECT_FALSE(CardLook::drawsReflection(true, 0.05));
    EXPECT_TRUE(CardLook::drawsReflection(true, 0.06));
    EXPECT_FALSE(CardLook::drawsReflection(false, 1));
    EXPECT_EQ(CardLook::blurRadius(0.01), 0);
    EXPECT_EQ(CardLook::ringIntensity(0), 0.75);

    // Flip: the front shows below 90 degrees, the back from 90 on, already turned by −90.
    EXPECT_TRUE(CardLook::faceShows(89.9, false));
    // Exactly 90 degrees belongs to the back alone, so the two faces never show together.
    EXPECT_FALSE(CardLook::faceShows(90, false));
    EXPECT_TRUE(CardLook::faceShows(90, true));
    // The back's turn is the flip angle minus 180, which brings it flat and unmirrored at 180.
    EXPECT_EQ(CardLook::faceTurn(90, true), -90);
    EXPECT_EQ(CardLook::faceTurn(180, true), 0);
    EXPECT_EQ(CardLook::faceTurn(30, false), 30);
}
