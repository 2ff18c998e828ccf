// Tests of one press on the seek bar: seeking, drawing a loop range and moving its ends.
#include "PlayerCore/ViewMath/PlayBar/SeekDrag.h"

#include <gtest/gtest.h>

using namespace quarl;
using Kind = SeekDrag::Effect::Kind;
using Effects = std::vector<SeekDrag::Effect>;

namespace {

SeekDrag::Context bar(double width, double duration, bool cardOpen, std::optional<double> a = {},
                      std::optional<double> b = {}) {
    return {width, duration, cardOpen, a, b, false};
}

} // namespace

TEST(SeekDrag, AClickWithTheCardClosedScrubsOnceAndSeeksAtTheRelease) {
    SeekDrag drag;
    auto c = bar(400, 200, false);
    EXPECT_EQ(drag.change(300, 300, c), (Effects{{Kind::beginScrub}, {Kind::scrub, 150}}));
    c.scrubbing = true;
    EXPECT_EQ(drag.end(300, c), (Effects{{Kind::endScrub, 150}, {Kind::clearPreview}}));
    EXPECT_EQ(drag.mode(), SeekDrag::Mode::none);
}

TEST(SeekDrag, ADragWithTheCardClosedFollowsThePointerAndACancelledScrubSeeksNothing) {
    SeekDrag drag;
    auto c = bar(400, 200, false);
    drag.change(100, 100, c);
    c.scrubbing = true;
    EXPECT_EQ(drag.change(100, 500, c), (Effects{{Kind::scrub, 200}})); // clamped to the end
    EXPECT_EQ(drag.change(100, -30, c), (Effects{{Kind::scrub, 0}}));
    c.scrubbing = false; // Escape cancelled the scrub
    EXPECT_EQ(drag.end(200, c), (Effects{{Kind::clearPreview}}));
}

TEST(SeekDrag, APressIsClassifiedByItsDistanceToTheHandles) {
    struct Case {
        double a, b, press;
        SeekDrag::Mode mode;
    };
    // A 100-s item on a 500-pt bar: the grab reaches 2 s.
    const Case cases[] = {
        {10, 20, 11.9, SeekDrag::Mode::handleA},
        {10, 20, 18.1, SeekDrag::Mode::handleB},
        {10, 20, 15, SeekDrag::Mode::select},
        {10, 11, 10.6, SeekDrag::Mode::handleA}, // A is asked first
    };
    for (const Case& c : cases) {
        SeekDrag drag;
        drag.change(c.press * 5, c.press * 5, bar(500, 100, true, c.a, c.b));
        EXPECT_EQ(drag.mode(), c.mode) << c.press;
    }
    // With only A set every press starts a new range.
    SeekDrag drag;
    drag.change(50, 50, bar(500, 100, true, 10));
    EXPECT_EQ(drag.mode(), SeekDrag::Mode::select);
}

TEST(SeekDrag, DrawingFortyBackToThirtySetsTheRangeInDrawingOrder) {
    SeekDrag drag;
    const auto c = bar(400, 200, true);
    EXPECT_EQ(drag.change(80, 80, c), (Effects{{Kind::preview, 40, 40}}));
    EXPECT_EQ(drag.change(80, 70, c), (Effects{{Kind::preview, 35, 40}}));
    EXPECT_EQ(drag.change(80, 60, c), (Effects{{Kind::preview, 30, 40}}));
    EXPECT_EQ(drag.change(80, 60, c), Effects{}); // the preview is written only when it moves
    ASSERT_TRUE(drag.temp());
    EXPECT_EQ(*drag.temp(), (std::pair<double, double>{40, 30}));
    EXPECT_EQ(drag.end(60, c), (Effects{{Kind::setLoopRange, 40, 30}, {Kind::clearPreview}}));
    EXPECT_FALSE(drag.temp());
}

TEST(SeekDrag, WithTheCardOpenAShortDragSeeksToTheReleaseAndALongerOneSetsTheRange) {
    // 100 s on 1000 pt: 1 pt is 0.1 s.
    {
        SeekDrag drag;
        const auto c = bar(1000, 100, true, 10, 20);
        drag.change(500, 500, c);
        drag.change(500, 501.5, c); // 0.15 s
        const auto out = drag.end(501.5, c);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].kind, Kind::seek);
        EXPECT_DOUBLE_EQ(out[0].t, 50.15);
        EXPECT_EQ(out[1].kind, Kind::clearPreview);
    }
    {
        SeekDrag drag;
        const auto c = bar(1000, 100, true, 10, 20);
        drag.change(500, 500, c);
        drag.change(500, 502.5, c); // 0.25 s
        const auto out = drag.end(502.5, c);
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].kind, Kind::setLoopRange);
        EXPECT_DOUBLE_EQ(out[0].t, 50);
        EXPECT_DOUBLE_EQ(out[0].u, 50.25);
    }
}

TEST(SeekDrag, HandlesKeepTheShortestIntervalFromTheOtherEnd) {
    {
        SeekDrag drag;
        const auto c = bar(500, 100, true, 10, 20);
        drag.change(50, 50, c);              // grabs A
        drag.change(50, 150, c); // 30 s
        EXPECT_NEAR(drag.temp()->first, 19.8, 1e-12); // held 0.2 s before B
        // Exactly the shortest loop still counts as one (no rounding hair short of 0.2 s).
        const auto out = drag.end(150, c);
        ASSERT_EQ(out.front().kind, Kind::setLoopRange);
        EXPECT_NEAR(out.front().t, 19.8, 1e-12);
        EXPECT_EQ(out.front().u, 20);
        EXPECT_GE(out.front().u - out.front().t, LoopScrub::minInterval);
    }
    {
        SeekDrag drag;
        const auto c = bar(500, 100, true, 10, 20);
        drag.change(100, 100, c); // grabs B
        drag.change(100, 25, c);  // 5 s
        EXPECT_NEAR(drag.temp()->second, 10.2, 1e-12);
        EXPECT_GE(drag.temp()->second - drag.temp()->first, LoopScrub::minInterval);
    }
    {
        // A short press on a handle changes nothing.
        SeekDrag drag;
        const auto c = bar(500, 100, true, 10, 20);
        drag.change(50, 50, c);
        const auto out = drag.end(50, c);
        EXPECT_EQ(out.front().kind, Kind::setLoopRange); // the range as it was, 10 … 20
        EXPECT_EQ(out.front().t, 10);
        EXPECT_EQ(out.front().u, 20);
    }
}

TEST(SeekDrag, NothingHappensWithoutADurationOrAWidth) {
    for (const auto& c : {bar(0, 100, false), SeekDrag::Context{400, std::nullopt, false, {}, {}, false},
                          bar(400, 0, true)}) {
        SeekDrag drag;
        EXPECT_TRUE(drag.change(10, 20, c).empty());
        EXPECT_TRUE(drag.end(20, c).empty());
    }
}
