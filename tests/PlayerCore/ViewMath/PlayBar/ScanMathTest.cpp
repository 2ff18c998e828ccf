// Tests of ScanMath.
#include "PlayerCore/ViewMath/PlayBar/ScanMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;

TEST(ScanMath, RateGrowsWithTheHoldTime) {
    // A step begins at its boundary: 1.19 s still gives 2, 1.2 s already gives 4. The rate stops
    // growing at 32.
    const std::pair<double, double> cases[] = {{0, 2},  {1.19, 2},  {1.2, 4}, {2.5, 8}, {3.99, 8},
                                               {4, 16}, {5.99, 16}, {6, 32},  {60, 32}};
    for (const auto& [held, rate] : cases) {
        EXPECT_EQ(ScanMath::rate(held), rate) << held;
    }
}

TEST(ScanMath, FadeVolumesStepEvenlyInTheCube) {
    const auto out = ScanMath::fadeVolumes(100, 0, 24);
    ASSERT_EQ(out.size(), 24u);
    // The start volume itself is left out: the first of 24 values is already one step down, 100 ·
    // (23/24)^(1/3) ≈ 98.59. The last value is the target.
    EXPECT_NEAR(out.front(), 98.59, 0.005);
    EXPECT_EQ(out.back(), 0);
    for (size_t k = 0; k < out.size(); ++k) {
        EXPECT_NEAR(std::pow(out[k] / 100, 3), 1 - (k + 1) / 24.0, 1e-12) << k;
    }

    const auto in = ScanMath::fadeVolumes(0, 80, 28);
    ASSERT_EQ(in.size(), 28u);
    // 80 · (1/28)^(1/3) ≈ 26.35: even steps in the cube make the first step up from silence a
    // large one.
    EXPECT_NEAR(in.front(), 26.35, 0.005);
    EXPECT_NEAR(in.back(), 80, 1e-9);

    const auto flat = ScanMath::fadeVolumes(50, 50, 3);
    ASSERT_EQ(flat.size(), 3u);
    for (double v : flat) {
        EXPECT_NEAR(v, 50, 1e-9);
    }
    // Odd input is tamed: a negative volume and NaN count as 0, and a step count of 0 still yields
    // one value, the target.
    EXPECT_EQ(ScanMath::fadeVolumes(-20, 100, 4), ScanMath::fadeVolumes(0, 100, 4));
    const auto single = ScanMath::fadeVolumes(30, 70, 0);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_NEAR(single[0], 70, 1e-9);
    EXPECT_EQ(ScanMath::fadeVolumes(std::nan(""), 0, 2), (std::vector<double>{0, 0}));
}

TEST(ScanMath, ClampKeepsOutOfTheLastHalfSecond) {
    EXPECT_EQ(ScanMath::clamp(-3, 200), 0);
    EXPECT_EQ(ScanMath::clamp(250, 200), 199.5);
    // The upper limit, duration − 0.5, would be −0.3 here, so it is held at 0.
    EXPECT_EQ(ScanMath::clamp(0.3, 0.2), 0);
    // Without a usable duration (missing, 0 or NaN) only the lower limit of 0 applies.
    EXPECT_EQ(ScanMath::clamp(42, std::nullopt), 42);
    EXPECT_EQ(ScanMath::clamp(42, 0), 42);
    EXPECT_EQ(ScanMath::clamp(42, std::nan("")), 42);
    EXPECT_EQ(ScanMath::clamp(-1, std::nullopt), 0);
    EXPECT_EQ(ScanMath::clamp(100, 200), 100);
}

TEST(ScanMath, Constants) {
    EXPECT_EQ(ScanMath::holdThreshold, 0.35);
    EXPECT_EQ(ScanMath::tick, 0.1);
    EXPECT_EQ(ScanMath::fadeOutSteps, 24);
    EXPECT_EQ(ScanMath::fadeInSteps, 28);
    EXPECT_EQ(ScanMath::fadeStep, 0.005);
}
