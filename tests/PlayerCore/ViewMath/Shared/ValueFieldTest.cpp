// Tests of the value field's wheel steps and texts.
#include "PlayerCore/ViewMath/Shared/ValueFieldText.h"
#include "PlayerCore/ViewMath/Shared/ValueFieldWheel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace quarl;

// Checks how wheel events become whole steps, then the texts and the shake of the value field. The
// wheel adds up the events' amounts until they reach a whole notch, reports one step in that
// direction and starts again from zero. Its state carries over between calls, so the order of
// feeds matters. The text functions are checked on single inputs.
TEST(ValueFieldWheel, OneMouseEventGivesAtMostOneStep) {
    struct Case {
        std::vector<double> notches;
        std::vector<int> steps;
    };
    // Three events of 0.4 add up to 1.2 and step on the third. Opposite amounts cancel: 0.6, -0.6,
    // 0.6 never gets past 0.6.
    const Case cases[] = {
        {{3}, {1}},
        {{-1}, {-1}},
        {{0.4, 0.4, 0.4}, {0, 0, 1}},
        {{0.6, -0.6, 0.6}, {0, 0, 0}},
        {{25}, {1}},
        {{1, 1, -1}, {1, 1, -1}},
    };
    for (const Case& c : cases) {
        // A new wheel for each case, so no leftover amount from the case before counts.
        ValueFieldWheel wheel;
        for (size_t i = 0; i < c.notches.size(); ++i) {
            EXPECT_EQ(wheel.feed(c.notches[i], false), c.steps[i]) << "event " << i;
        }
    }
}

TEST(ValueFieldWheel, PreciseDeltasCountATenthAndDropTheExcess) {
    ValueFieldWheel big;
    // 25 points are 2.5 notches. One step is given and the other 1.5 are dropped, as the empty
    // pending amount shows.
    EXPECT_EQ(big.feed(25, true), 1); // one step, not two
    EXPECT_EQ(big.pending(), 0);
    ValueFieldWheel small;
    // 3 points each: the fourth event passes 1.0 and the excess is dropped.
    EXPECT_EQ(small.feed(3, true), 0);
    EXPECT_EQ(small.feed(3, true), 0);
    EXPECT_EQ(small.feed(3, true), 0);
    EXPECT_EQ(small.feed(3, true), 1);
    EXPECT_EQ(small.feed(3, true), 0);
    EXPECT_EQ(small.feed(3, true), 0);
    // Had the excess 0.2 been kept from the fourth event, this seventh one would already reach 1.1
    // and step.
    EXPECT_EQ(small.feed(3, true), 0);
    EXPECT_EQ(small.feed(3, true), 1);
    EXPECT_EQ(small.feed(std::nan(""), true), 0);
    EXPECT_EQ(small.feed(INFINITY, false), 0);
    EXPECT_EQ(small.pending(), 0);
}

TEST(ValueFieldText, EditTextDropsPercentSigns) {
    EXPECT_EQ(ValueFieldText::editText("101%"), "101");
    EXPECT_EQ(ValueFieldText::editText("+3"), "+3");
    EXPECT_EQ(ValueFieldText::editText("%1%"), "1");
}

TEST(ValueFieldText, ShakeRestsAtBothEndsAndSwingsFivePoints) {
    EXPECT_NEAR(ValueFieldText::shakeOffset(0), 0, 1e-12);
    EXPECT_NEAR(ValueFieldText::shakeOffset(1), 0, 1e-12);
    // The samples fit 5 · sin(4πp), two full swings over the run.
    EXPECT_NEAR(ValueFieldText::shakeOffset(0.125), 5, 1e-12);
    EXPECT_NEAR(ValueFieldText::shakeOffset(0.375), -5, 1e-12);
    EXPECT_NEAR(ValueFieldText::shakeOffset(0.5), 0, 1e-12);
    // NaN gives no offset, so it cannot reach a drawing position.
    EXPECT_EQ(ValueFieldText::shakeOffset(std::nan("")), 0);
}

TEST(ValueFieldText, SignedTextAlwaysCarriesASign) {
    EXPECT_EQ(ValueFieldText::signedText(0), "+0");
    EXPECT_EQ(ValueFieldText::signedText(3), "+3");
    EXPECT_EQ(ValueFieldText::signedText(-2), "-2");
}
