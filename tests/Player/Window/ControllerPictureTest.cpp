// The picture commands: display aspect, zoom, pan-and-scan and rotation, and the aspect read
// back after them.
#include "Support/ControllerHarness.h"
#include "Player/Hud/HudControl.h"
#include "Player/Window/WindowControl.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Wraps a string in the same optional that lastWrite returns, so one EXPECT_EQ checks three
// things: that a write took place, that it was sent as text, and its value. A property that was
// never written gives an empty optional and fails the comparison.
std::optional<FakeEngine::Written> text(const std::string& value) {
    return FakeEngine::Written(value);
}

// The same for a value sent as a double. A write of the text "0.5" would not equal number(0.5),
// because the variant's alternatives differ.
std::optional<FakeEngine::Written> number(double value) {
    return FakeEngine::Written(value);
}

} // namespace

TEST(ControllerPicture, RotationWrapsIntoAFullTurn) {
    Harness h;
    auto& c = h.make();
    struct Case {
        int degrees;
        int stored;
        std::string hud;
    };
    // Whole turns are added or removed until the angle lies in 0 to 359: -90 + 360 = 270, 450 -
    // 360 = 90, and both 360 and -720 come to 0, which has its own message instead of a degree
    // figure.
    const std::vector<Case> cases{
        {-90, 270, "旋转 270°"}, {450, 90, "旋转 90°"}, {360, 0, "不旋转"}, {-720, 0, "不旋转"}, {180, 180, "旋转 180°"}};
    for (const Case& test : cases) {
        c.window()->setRotation(test.degrees);
        EXPECT_EQ(c.window()->videoRotate(), test.stored);
        // Rotation reaches the engine as decimal text, unlike zoom and panscan, which are sent as
        // numbers.
        EXPECT_EQ(h.engine->lastWrite("video-rotate"), text(std::to_string(test.stored)));
        EXPECT_EQ(c.hud()->message()->symbol, "rotate.right");
        EXPECT_EQ(c.hud()->message()->text, test.hud);
    }
}

TEST(ControllerPicture, ZoomStepsRoundClampAndReportThePercentage) {
    Harness h;
    auto& c = h.make();
    c.window()->zoomStep(0.25);
    // Zoom is a power of two, and the percentage is 100 times 2 to the zoom: 0.25 gives 118.9,
    // shown as 119, and the second step to 0.5 gives 141.
    EXPECT_EQ(c.hud()->message()->text, "缩放 119%");
    c.window()->zoomStep(0.25);
    EXPECT_EQ(c.hud()->message()->text, "缩放 141%");
    EXPECT_EQ(c.hud()->message()->symbol, "plus.magnifyingglass");
    EXPECT_EQ(h.engine->lastWrite("video-zoom"), number(0.5));
    // 0.5 + 5 would be 5.5; the upper limit of 2 holds it, and 2 squared is 400%.
    c.window()->zoomStep(5);
    EXPECT_DOUBLE_EQ(c.window()->videoZoom(), 2);
    EXPECT_EQ(c.hud()->message()->text, "缩放 400%");
    // 2 - 0.333 = 1.667 is rounded to two decimals. The symbol follows the sign of the step, not
    // the zoom, which is still above 0 here.
    c.window()->zoomStep(-0.333);
    EXPECT_DOUBLE_EQ(c.window()->videoZoom(), 1.67);
    EXPECT_EQ(c.hud()->message()->symbol, "minus.magnifyingglass");
    // 1.67 - 9 falls far below the lower limit of -1, which is half size.
    c.window()->zoomStep(-9);
    EXPECT_DOUBLE_EQ(c.window()->videoZoom(), -1);
    EXPECT_EQ(c.hud()->message()->text, "缩放 50%");
    // A step of 0 is the reset: it sets the zoom to 0 from wherever it was, here -1, instead of
    // leaving it unchanged.
    c.window()->zoomStep(0);
    EXPECT_DOUBLE_EQ(c.window()->videoZoom(), 0);
    EXPECT_EQ(c.hud()->message()->text, "实际大小");
    EXPECT_EQ(c.hud()->message()->symbol, "plus.magnifyingglass");
    EXPECT_EQ(h.engine->lastWrite("video-zoom"), number(0));
}

TEST(ControllerPicture, AspectAndPanscanGoToTheEngine) {
    Harness h;
    auto& c = h.make();
    c.window()->setAspect("21:9");
    EXPECT_EQ(c.window()->picture().aspectOverride, "21:9");
    EXPECT_EQ(h.engine->lastWrite("video-aspect-override"), text("21:9"));
    EXPECT_EQ(c.hud()->message()->text, "画面比例 21:9");
    // "no" stands for the file's own aspect and is translated to "-1" for the engine.
    c.window()->setAspect("no");
    EXPECT_EQ(h.engine->lastWrite("video-aspect-override"), text("-1"));
    EXPECT_EQ(c.hud()->message()->text, "原始比例");
    EXPECT_EQ(c.hud()->message()->symbol, "aspectratio");

    c.window()->togglePanscan();
    EXPECT_TRUE(c.window()->panscan());
    EXPECT_EQ(h.engine->lastWrite("panscan"), number(1.0));
    EXPECT_EQ(c.hud()->message()->text, "裁切填满");
    c.window()->togglePanscan();
    EXPECT_EQ(h.engine->lastWrite("panscan"), number(0.0));
    EXPECT_EQ(c.hud()->message()->text, "完整画面");
}

TEST(ControllerPicture, TheAspectIsReadBackAMomentLaterWhenThereIsAPicture) {
    Harness h;
    auto& c = h.make();
    h.engine->doubles["video-out-params/dw"] = 1080;
    h.engine->doubles["video-out-params/dh"] = 1920;
    c.window()->setRotation(90);
    // The read-back is delayed: 0.2 s after the rotation the aspect still has its starting value,
    // and by 0.3 s it has been read from the engine's output size.
    h.clock.advance(0.2);
    EXPECT_DOUBLE_EQ(c.window()->videoAspect(), 16.0 / 9.0);
    h.clock.advance(0.1);
    EXPECT_DOUBLE_EQ(c.window()->videoAspect(), 1080.0 / 1920.0);

    // No picture: the aspect stays.
    h.engine->doubles["video-out-params/dh"] = 0;
    // With a height of 0 there is no ratio to form, so the read-back must keep the last good
    // aspect rather than divide by it.
    c.window()->setAspect("4:3");
    h.clock.advance(0.3);
    EXPECT_DOUBLE_EQ(c.window()->videoAspect(), 1080.0 / 1920.0);
    // Now the width is missing altogether while the height is valid; either one being absent is
    // enough to keep the old aspect.
    h.engine->doubles.erase("video-out-params/dw");
    h.engine->doubles["video-out-params/dh"] = 100;
    c.window()->setAspect("1:1");
    h.clock.advance(0.3);
    EXPECT_DOUBLE_EQ(c.window()->videoAspect(), 1080.0 / 1920.0);
}
