// Tests of the linear slider's mapping and drawing places.
#include "PlayerCore/ViewMath/Shared/SliderMath.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quarl;

TEST(SliderMath, ThePointerMapsToAClampedFractionOfTheTrack) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::tuple<double, double, double> cases[] = {
        {24, 96, 0.25}, {96, 96, 1}, {150, 96, 1}, {-20, 96, 0}, {48, 96, 0.5}, {10, 0, 0}, {nan, 96, 0},
    };
    for (const auto& [x, w, f] : cases) {
        EXPECT_EQ(SliderMath::fraction(x, w), f) << x << " of " << w;
    }
}

TEST(SliderMath, FillKnobAndTicksSitWhereTheTrackSays) {
    EXPECT_EQ(SliderMath::fillWidth(96, 0), 4);
    EXPECT_EQ(SliderMath::fillWidth(96, 0.5), 48);
    EXPECT_EQ(SliderMath::knobX(96, 0, false), -5.5); // centred on the leading end
    EXPECT_EQ(SliderMath::knobX(96, 1, false), 90.5); // centred on the trailing end
    EXPECT_EQ(SliderMath::knobX(96, 1, true), 89);
    EXPECT_EQ(SliderMath::tickX(96, 0.5), 47.5);
    EXPECT_EQ(SliderMath::tickX(96, 0), 0.5);  // 1 pt inside the leading end
    EXPECT_EQ(SliderMath::tickX(96, 1), 94.5); // 1 pt inside the trailing end
}
