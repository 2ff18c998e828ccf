// Tests of the scan buttons' click rule and rate badge.
#include "PlayerCore/ViewMath/PlayBar/ScanTap.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quarl;

TEST(ScanTap, AClickEndsARunningScanIgnoresTheReleaseOfOneAndElseSkips) {
    struct Case {
        int direction;
        double now, endedAt;
        ScanTap::Action action;
    };
    const Case cases[] = {
        {1, 100, 0, ScanTap::Action::endScan},     // a scan of this direction runs
        {-1, 100, 99.9, ScanTap::Action::endScan}, // of either direction, however recent the last end
        {0, 100.39, 100, ScanTap::Action::ignore}, // the release that ended a scan
        {0, 100.0, 100, ScanTap::Action::ignore},
        {0, 100.4, 100, ScanTap::Action::skip}, // 0.4 s later: an ordinary click
        {0, 1000, 0, ScanTap::Action::skip},    // no scan ever ran
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScanTap::decide(c.direction, c.now, c.endedAt), c.action) << c.direction << " " << c.now;
    }
}

TEST(ScanTap, TheBadgeNamesTheDirectionAndTheWholeRate) {
    EXPECT_EQ(ScanTap::badge(1, 2), "快进 ×2");
    EXPECT_EQ(ScanTap::badge(-1, 4), "快退 ×4");
    EXPECT_EQ(ScanTap::badge(1, 31.9), "快进 ×31");
    EXPECT_EQ(ScanTap::badge(-1, 0), "快退 ×0");
    EXPECT_EQ(ScanTap::badge(1, std::numeric_limits<double>::quiet_NaN()), "快进 ×0");
    EXPECT_EQ(ScanTap::badge(1, 1e30), "快进 ×9223372036854775807");
}
