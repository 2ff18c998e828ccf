// Tests of DocumentTime: exact fractions and clamped far values.
#include "PlayerCore/Documents/DocumentTime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;

namespace {

TEST(DocumentTime, TimesKeepTheirFractionAndClampFarValues) {
    for (const double s : {1700000000.25, -0.5, 0.0, 1e-3}) {
        EXPECT_EQ(DocumentTime::secondsSince1970(DocumentTime::fromSecondsSince1970(s)), s);
    }
    EXPECT_EQ(DocumentTime::secondsSince2001(DocumentTime::fromSecondsSince1970(978307200.75)), 0.75);
    EXPECT_EQ(DocumentTime::secondsSince2001(DocumentTime::fromSecondsSince2001(721692800.25)), 721692800.25);
    // Far or non-finite values land on the clock's range instead of overflowing.
    const double far = DocumentTime::secondsSince1970(DocumentTime::fromSecondsSince1970(1e300));
    EXPECT_GT(far, 8e9);
    EXPECT_LT(DocumentTime::secondsSince1970(DocumentTime::fromSecondsSince1970(-1e300)), -8e9);
    EXPECT_EQ(DocumentTime::secondsSince1970(DocumentTime::fromSecondsSince1970(std::nan(""))), 0.0);
}

} // namespace
