// Tests of VideoLayout.
#include "PlayerCore/ViewMath/Stage/VideoLayout.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;

// Checks how a picture of a given aspect is fitted into an area, and which parts of the window are
// shown in each mode. The fit takes the largest rectangle of that aspect, centres it and reports
// the bars left over on the four sides. The window rules are pure functions of mode flags, so the
// second test runs through the flag combinations in nested loops.
TEST(VideoLayout, FittedLetterboxesAndCentres) {
    struct Case {
        double w, h, aspect;
        VideoFit expected; // x, y, width, height, top, bottom, left, right
    };
    // At full width 1000 an aspect of 2.39 gives a height of about 418.41, which leaves 581.59, or
    // about 290.8 above and below.
    const double scopeHeight = 1000 / 2.39;
    const double scopeMargin = (1000 - scopeHeight) / 2;
    // 800 wide at 16:9 is 450 high, and (1200 - 450) / 2 gives bars of 375. An aspect of 0.1 or
    // NaN becomes 0.3, so a height of 100 gives a width of 30 and side bars of 35.
    const Case cases[] = {
        {1920, 1080, 16.0 / 9, {0, 0, 1920, 1080, 0, 0, 0, 0}},
        {1000, 1000, 2.39, {0, scopeMargin, 1000, scopeHeight, scopeMargin, scopeMargin, 0, 0}},
        {800, 1200, 16.0 / 9, {0, 375, 800, 450, 375, 375, 0, 0}},
        {100, 100, 0.1, {35, 0, 30, 100, 0, 0, 35, 35}}, // aspect raised to 0.3
        {100, 100, std::nan(""), {35, 0, 30, 100, 0, 0, 35, 35}},
        {1000, 500, 1, {250, 0, 500, 500, 0, 0, 250, 250}}, // pillarbox
        {-50, 100, 1, {0, 50, 0, 0, 50, 50, 0, 0}},         // negative side counts as 0
    };
    for (const Case& c : cases) {
        const VideoFit fit = VideoLayout::fitted(c.w, c.h, c.aspect);
        const VideoFit& e = c.expected;
        EXPECT_NEAR(fit.x, e.x, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(fit.y, e.y, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(fit.width, e.width, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(fit.height, e.height, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(fit.letterboxTop, e.letterboxTop, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(fit.letterboxBottom, e.letterboxBottom, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(fit.letterboxLeft, e.letterboxLeft, 1e-9) << c.w << "x" << c.h;
        EXPECT_NEAR(fit.letterboxRight, e.letterboxRight, 1e-9) << c.w << "x" << c.h;
    }
    EXPECT_NEAR(scopeHeight, 418.41, 0.005);
    EXPECT_NEAR(scopeMargin, 290.8, 0.05);
    EXPECT_NEAR(VideoLayout::fitted(1920, 1080, 16.0 / 9).aspect(), 16.0 / 9, 1e-12);
    // An empty fit has no height to divide by, so its aspect is defined as 0.
    EXPECT_EQ(VideoFit{}.aspect(), 0);
}

TEST(VideoLayout, WindowRules) {
    for (bool fullscreen : {false, true}) {
        for (bool stage : {false, true}) {
            for (bool mini : {false, true}) {
                for (bool nowPlaying : {false, true}) {
                    // The full-screen flag is left out on purpose of the expectation: the result
                    // must be the same in a window and in full screen.
                    const bool immersive = stage && nowPlaying && !mini;
                    EXPECT_EQ(VideoLayout::isImmersiveVideo(fullscreen, stage, mini, nowPlaying), immersive);
                    EXPECT_EQ(VideoLayout::showsApplicationHeader(stage, mini, nowPlaying), !immersive);
                    EXPECT_TRUE(VideoLayout::showsPlayChrome(stage, mini, nowPlaying));
                    EXPECT_FALSE(VideoLayout::showsTitleOverlay(stage, mini));
                }
            }
            // The padding is zero in all four combinations, even though the windowed padding
            // constants checked below are not zero.
            EXPECT_EQ(VideoLayout::stagePadding(fullscreen, stage), (VideoLayout::Padding{0, 0}));
        }
        // Rounded corners need both a stage and a window. Full screen or a missing stage gives
        // square ones.
        EXPECT_EQ(VideoLayout::stageCornerRadius(fullscreen, true), fullscreen ? 0 : 14);
        EXPECT_EQ(VideoLayout::stageCornerRadius(fullscreen, false), 0);
        EXPECT_EQ(VideoLayout::showsDecorativeBorder(fullscreen, true), !fullscreen);
        EXPECT_FALSE(VideoLayout::showsDecorativeBorder(fullscreen, false));
    }
    EXPECT_EQ(VideoLayout::windowedStagePadding, 36);
    EXPECT_EQ(VideoLayout::windowedStagePaddingCompact, 12);
    EXPECT_EQ(VideoLayout::windowedContentVerticalPadding, 12);
    EXPECT_FALSE(VideoLayout::applicationHeaderIncludesSourceSubtitles);
}
