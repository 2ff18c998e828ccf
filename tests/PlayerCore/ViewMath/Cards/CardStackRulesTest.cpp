// Tests of the card stack's rules.
#include "PlayerCore/ViewMath/Cards/CardStackRules.h"

#include <gtest/gtest.h>

using namespace quarl;

// Checks the stateless rules that decide when a card shows or stays mounted, and how strong the
// scrim and the video blur are.
TEST(CardStackRules, CardsThatNeedMediaShowOnlyWithMedia) {
    EXPECT_FALSE(CardStackRules::shows(true, false, true));
    EXPECT_TRUE(CardStackRules::shows(true, true, true));
    // The second argument tells whether media is present and the third whether the card needs it,
    // so absent media hides only dependent cards.
    EXPECT_TRUE(CardStackRules::shows(true, false, false)); // headphone correction
    EXPECT_FALSE(CardStackRules::shows(false, true, false));
    EXPECT_TRUE(CardStackRules::mounted(true, false));
    EXPECT_TRUE(CardStackRules::mounted(false, true));
    EXPECT_FALSE(CardStackRules::mounted(false, false));
}

TEST(CardStackRules, ScrimLightensOnlyUnderTheWhiteTheme) {
    using T = CardStackRules::ScrimTint;
    EXPECT_EQ(CardStackRules::scrim(true, true), (T{true, 0.18}));
    EXPECT_EQ(CardStackRules::scrim(false, true), (T{false, 0.16}));
    // Only the opacity is compared, which leaves the tint of an invisible scrim open.
    EXPECT_EQ(CardStackRules::scrim(false, false).opacity, 0);
    EXPECT_EQ(CardStackRules::scrim(true, false).opacity, 0);
    EXPECT_EQ(CardStackRules::videoBlur(true, true), 6);
    EXPECT_EQ(CardStackRules::videoBlur(true, false), 0);
    EXPECT_EQ(CardStackRules::videoBlur(false, true), 0);
}
