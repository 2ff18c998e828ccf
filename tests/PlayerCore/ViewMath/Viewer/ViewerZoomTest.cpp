// The cover viewer's zoom geometry, motion and key table, against values worked out by hand from
// the viewer layout (a 300-pt cover box at (1572, 682) in a 1920 × 1080 window).
#include "PlayerCore/ViewMath/Viewer/FrostBand.h"
#include "PlayerCore/ViewMath/Viewer/ViewerKeys.h"
#include "PlayerCore/ViewMath/Viewer/ViewerMotion.h"
#include "PlayerCore/ViewMath/Viewer/ViewerZoom.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;
using ViewerFrost::Point;

namespace {

// The defaults describe a windowed 1920 × 1080 view at backing 2, so most cases give only the
// picture size. The arguments are positional: a full-screen case has to spell out backing and
// window before it.
ViewerZoom::Frame frame(double pw, double ph, double backing = 2, bool window = true, bool fullScreen = false,
                        double w = 1920, double h = 1080) {
    ViewerZoom::Frame f;
    f.width = w;
    f.height = h;
    f.pixelWidth = pw;
    f.pixelHeight = ph;
    f.backing = backing;
    f.hasWindow = window;
    f.fullScreen = fullScreen;
    return f;
}

struct ScaleCase {
    const char* name;
    ViewerZoom::Frame frame;
    // Expected values in points per picture pixel. The fit is 300 over the longer side, so 3000 ×
    // 2000 gives 300 / 3000 = 0.1 and 200 × 200 gives 1.5.
    double fit, inspect, max;
    bool lowRes;
};

} // namespace

TEST(ViewerZoom, ScalesFollowTheCoverBoxTheInspectMarginsAndTheDisplay) {
    // Rows differ from the plain large picture in one respect at a time. Height limits the inspect
    // view: 1080 less 96 pt of margins leaves 984 in a window, less 56 leaves 1024 in full screen.
    // The maximum of 2.0 at backing 2 and 4.0 at backing 1 is four device pixels per picture pixel
    // both times, while the small picture's 3.0 is twice its fit of 1.5.
    const ScaleCase cases[] = {
        // 200 px in the 300-pt box; the inspect view would enlarge it, capped at one device pixel.
        {"small picture", frame(200, 200), 1.5, 1.0, 3.0, true},
        {"large picture", frame(3000, 2000), 0.1, 984.0 / 2000, 2.0, false},
        {"large picture in full screen", frame(3000, 2000, 2, true, true), 0.1, 1024.0 / 2000, 2.0, false},
        {"large picture at backing 1", frame(3000, 2000, 1), 0.1, 984.0 / 2000, 4.0, false},
        {"small picture without a window", frame(200, 200, 2, false), 1.5, 1.0, 3.0, true},
        {"huge picture without a window", frame(8000, 8000, 2, false), 300.0 / 8000, 984.0 / 8000, 2.0, false},
    };
    for (const ScaleCase& c : cases) {
        // Every row runs through the same four checks, so the trace is what tells which row
        // failed.
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(ViewerZoom::fitScale(c.frame), c.fit, 1e-9);
        EXPECT_NEAR(ViewerZoom::inspectFitScale(c.frame), c.inspect, 1e-9);
        EXPECT_NEAR(ViewerZoom::maxScale(c.frame), c.max, 1e-9);
        EXPECT_EQ(ViewerZoom::isLowRes(c.frame), c.lowRes);
    }
}

TEST(ViewerZoom, PixelInfoNamesTheSizeAndASmallPicture) {
    // The fit of 1.5 at backing 2 draws each picture pixel over 3 device pixels, which earns the
    // small-picture note. The large picture gets the bare size.
    EXPECT_EQ(ViewerZoom::pixelInfo(frame(200, 200)), "原图 200 × 200 像素（小图，按原样显示，不硬拉大）");
    EXPECT_EQ(ViewerZoom::pixelInfo(frame(3000, 2000)), "原图 3000 × 2000 像素");
    // At backing 1 the same small picture is drawn at 1.5 device pixels: not enlarged twofold.
    EXPECT_EQ(ViewerZoom::pixelInfo(frame(200, 200, 1)), "原图 200 × 200 像素");
}

TEST(ViewerZoom, CentredOriginAndPanBounds) {
    const ViewerZoom::Frame f = frame(3000, 2000);
    // At 984 / 2000 = 0.492 the picture measures 1476 × 984. That leaves (1920 − 1476) / 2 = 222
    // on each side and (1080 − 984) / 2 = 48 above, plus the 8 pt shift, so y is 56.
    const Point c = ViewerZoom::centeredOrigin(f, 984.0 / 2000);
    EXPECT_NEAR(c.x, 222, 1e-9);
    EXPECT_NEAR(c.y, 56, 1e-9) << "8 pt below centre in a window";
    // At 0.5 the picture is 1000 high, and (1080 − 1000) / 2 = 40 has no shift added.
    EXPECT_NEAR(ViewerZoom::centeredOrigin(frame(3000, 2000, 2, true, true), 0.5).y, 40, 1e-9) << "centred in full screen";
    // The picture is smaller than the view on both axes here, so each range shrinks to a single
    // origin and there is nothing to pan.
    const ViewerZoom::Bounds fitted = ViewerZoom::bounds(f, 984.0 / 2000);
    EXPECT_EQ(fitted.x.lo, fitted.x.hi);
    EXPECT_EQ(fitted.y.lo, fitted.y.hi);
    // At scale 1 the picture overhangs the view. The lowest origin puts its far edge on the view's
    // far edge, 1920 − 3000 = −1080 and 1080 − 2000 = −920; the highest, 0, puts the near edges
    // together.
    const ViewerZoom::Bounds big = ViewerZoom::bounds(f, 1);
    EXPECT_DOUBLE_EQ(big.x.lo, -1080);
    EXPECT_DOUBLE_EQ(big.x.hi, 0);
    EXPECT_DOUBLE_EQ(big.y.lo, -920);
    EXPECT_DOUBLE_EQ(big.y.hi, 0);
}

TEST(ViewerZoom, ImageRectIsTheCoverBoxWhileFitLocked) {
    const ViewerZoom::Frame f = frame(3000, 2000);
    // While locked, the scale and origin passed in have no effect. The result is the full 300 ×
    // 300 box, though a 3:2 picture at 0.1 covers only 300 × 200 of it.
    const ViewerFrost::Rect box = ViewerZoom::imageRect(f, true, true, 0.1, {0, 0});
    EXPECT_EQ(box, (ViewerFrost::Rect{1572, 682, 300, 300}));
    // Unlocked, the rectangle is the given origin with the pixel size times the scale.
    const ViewerFrost::Rect free = ViewerZoom::imageRect(f, true, false, 1, {-10, -20});
    EXPECT_EQ(free, (ViewerFrost::Rect{-10, -20, 3000, 2000}));
}

TEST(ViewerZoom, ZoomOutOfTheFitKeepsTheAnchorOfTheCentredView) {
    const ViewerZoom::Frame f = frame(3000, 2000);
    const double b = 984.0 / 2000;
    const Point anchor{960, 540};
    // The current view passed in is the locked cover, scale 0.1 at (1572, 682). The plan must not
    // start from those numbers, because the anchor refers to the centred picture.
    const ViewerZoom::ZoomPlan plan = ViewerZoom::planZoom(f, 1.0, anchor, 0.1, {1572, 682}, true, true);
    EXPECT_TRUE(plan.leavesFit);
    EXPECT_FALSE(plan.fitLocked);
    EXPECT_DOUBLE_EQ(plan.scale, 1.0);
    // The animation starts from the whole picture centred in the inspect margins.
    EXPECT_NEAR(plan.startScale, b, 1e-12);
    EXPECT_NEAR(plan.startOrigin.x, 222, 1e-9);
    // The image pixel under the anchor is the same at the start and at the end.
    const double startX = (anchor.x - plan.startOrigin.x) / plan.startScale;
    // Subtracting the origin and dividing by the scale turns a view point into a picture pixel. On
    // x that is (960 − 222) / 0.492 = 1500.
    const double startY = (anchor.y - plan.startOrigin.y) / plan.startScale;
    EXPECT_NEAR((anchor.x - plan.origin.x) / plan.scale, startX, 1e-9);
    EXPECT_NEAR((anchor.y - plan.origin.y) / plan.scale, startY, 1e-9);
    // Pixel 1500 stays under x = 960 at scale 1 when the origin is 960 − 1500 = −540. This lies
    // inside the pan range of −1080 to 0, so clamping does not move the anchor.
    EXPECT_NEAR(plan.origin.x, -540, 1e-9);
}

TEST(ViewerZoom, ZoomTargetsAreClampedToTheFitAndTheMaximum) {
    const ViewerZoom::Frame f = frame(3000, 2000);
    // The target 0.01 is raised to the fit of 0.1, and landing on the fit locks the view again.
    // The old origin (−500, −400) is dropped for the box corner.
    const ViewerZoom::ZoomPlan below = ViewerZoom::planZoom(f, 0.01, std::nullopt, 1, {-500, -400}, false, true);
    EXPECT_DOUBLE_EQ(below.scale, 0.1);
    EXPECT_TRUE(below.fitLocked);
    EXPECT_EQ(below.origin, (Point{1572, 682})) << "the fit goes back into the cover box";
    // The target 50 is cut to 2.0. The picture is then 6000 × 4000, so the origin must lie in
    // −4080 to 0 and −2920 to 0.
    const ViewerZoom::ZoomPlan above = ViewerZoom::planZoom(f, 50, std::nullopt, 1, {-500, -400}, false, true);
    EXPECT_DOUBLE_EQ(above.scale, 2.0);
    EXPECT_TRUE(ViewerZoom::inBounds(f, above.scale, above.origin));
    // A picture no larger than the view on an axis always ends centred on it.
    const ViewerZoom::Frame small = frame(600, 400);
    // At scale 1 the picture is 600 wide in a 1920 view, so x ends at (1920 − 600) / 2 = 660 and
    // the off-centre anchor at (100, 100) has no say.
    const ViewerZoom::ZoomPlan narrow = ViewerZoom::planZoom(small, 1.0, Point{100, 100}, 0.5, {0, 0}, true, false);
    EXPECT_DOUBLE_EQ(narrow.origin.x, ViewerZoom::centeredOrigin(small, 1.0).x);
}

TEST(ViewerZoom, WheelAndKeyboardSteps) {
    // No movement gives an empty result rather than an unchanged scale, so the results below are
    // dereferenced only for a nonzero step.
    EXPECT_FALSE(ViewerZoom::wheelScale(1, 0, false));
    // One step multiplies the scale by e^0.12, about 1.127. With the last argument true, a unit
    // counts a twentieth of that, e^0.006.
    EXPECT_NEAR(*ViewerZoom::wheelScale(1, 1, false), std::exp(0.12), 1e-12);
    EXPECT_NEAR(*ViewerZoom::wheelScale(1, 1, true), std::exp(0.006), 1e-12);
    EXPECT_LT(*ViewerZoom::wheelScale(1, -1, false), 1);
    const ViewerZoom::Frame f = frame(3000, 2000);
    // One step is 12 % of the view width, 230.4 pt, which moves the origin from −540 to −770.4.
    const Point step = ViewerZoom::panTarget(f, 1, {-540, -400}, 1, 0);
    EXPECT_NEAR(step.x, -540 - 0.12 * 1920, 1e-9) << "+1 brings more of the right side into view";
    // The full step would reach −1230.4, past the lower bound of −1080.
    EXPECT_DOUBLE_EQ(ViewerZoom::panTarget(f, 1, {-1000, -400}, 1, 0).x, -1080) << "stops at the edge";
    // Actual size puts one picture pixel on one device pixel, 1 / 2 at backing 2. For the 200 ×
    // 200 picture that 0.5 lies under its fit of 1.5, which wins.
    EXPECT_DOUBLE_EQ(ViewerZoom::actualScale(f), 0.5);
    EXPECT_DOUBLE_EQ(ViewerZoom::actualScale(frame(200, 200)), 1.5) << "never below the fit";
}

TEST(ViewerMotion, FlightsApproachWithoutOvershoot) {
    EXPECT_EQ(ViewerMotion::approach(0, 12), 0);
    double last = 0;
    for (double t = 0.01; t <= 0.6; t += 0.01) {
        const double e = ViewerMotion::approach(t, 12);
        // Each sample is held against the one before, so a curve that swings past and returns
        // fails even if it ends near 1.
        EXPECT_GE(e, last);
        EXPECT_LE(e, 1);
        last = e;
    }
    EXPECT_GT(last, 0.99) << "at the end of the fly-in the cover has all but arrived";
}

TEST(ViewerMotion, FlyRectsOutsideTheViewAreReplaced) {
    // The first rectangle lies wholly outside the view. The second is inside it but only 3 pt
    // wide, too thin to fly from.
    EXPECT_FALSE(ViewerMotion::usableFlyRect({-500, -500, 100, 100}, 1920, 1080));
    EXPECT_FALSE(ViewerMotion::usableFlyRect({10, 10, 3, 100}, 1920, 1080));
    EXPECT_TRUE(ViewerMotion::usableFlyRect({10, 10, 100, 100}, 1920, 1080));
    // Both replacements keep the centre. The 300-pt box centred at (1722, 832) shrinks to 120, so
    // its corner is (1662, 772); the 300 × 200 rectangle centred at (250, 200) shrinks to a fifth,
    // 60 × 40 at (220, 180).
    EXPECT_EQ(ViewerMotion::fallbackStart({1572, 682, 300, 300}), (ViewerFrost::Rect{1662, 772, 120, 120}));
    EXPECT_EQ(ViewerMotion::shrunkInPlace({100, 100, 300, 200}), (ViewerFrost::Rect{220, 180, 60, 40}));
}

TEST(ViewerMotion, RubberBandResistsBeyondTheBounds) {
    const ViewerZoom::Range r{-1080, 0};
    // Inside the range the origin follows the drag unchanged.
    EXPECT_DOUBLE_EQ(ViewerMotion::rubber(-500, r, 1920), -500);
    const double past = ViewerMotion::rubber(100, r, 1920);
    // A drag 100 pt past the upper bound shows as about 53.5 pt, and the form of the curve keeps
    // the overshoot under the view size of 1920 however long the drag.
    EXPECT_NEAR(past, 1920 * (1 - 1 / (100 * 0.55 / 1920 + 1)), 1e-9);
    EXPECT_LT(past, 100);
    // The same distance past the lower bound is held back in the other direction.
    EXPECT_GT(ViewerMotion::rubber(-1180, r, 1920), -1180);
}

TEST(ViewerMotion, AGlideStopsBelowEightPointsASecondAndSettlesInBounds) {
    const ViewerZoom::Bounds b{{-1080, 0}, {-920, 0}};
    // A fast throw along one axis, a throw along both, and a slow one of about 53 pt a second that
    // still starts above the stop speed.
    for (const Point v : {Point{3000, 0}, Point{-4000, 2500}, Point{40, -35}}) {
        Point origin{-540, -460};
        Point velocity = v;
        bool gliding = true;
        bool settling = false;
        int frames = 0;
        // The glide runs first and hands its last origin to the settle phase. The cap of 2000
        // frames, about 33 seconds at 60 Hz, turns a motion that never ends into a failure instead
        // of a hang.
        while ((gliding || settling) && frames < 2000) {
            ++frames;
            if (gliding) {
                const ViewerMotion::Glide g = ViewerMotion::glideStep(b, origin, velocity, 1.0 / 60);
                origin = g.origin;
                velocity = g.velocity;
                if (g.ended) {
                    // The velocity was replaced just above, so this checks the speed left after
                    // the final step.
                    EXPECT_LT(std::hypot(velocity.x, velocity.y), ViewerMotion::glideStopSpeed);
                    gliding = false;
                    settling = true;
                }
            } else {
                const ViewerMotion::Settle s = ViewerMotion::settleStep(b, origin, 1.0 / 60);
                origin = s.origin;
                settling = !s.ended;
            }
        }
        EXPECT_LT(frames, 2000);
        EXPECT_TRUE(b.x.contains(origin.x) && b.y.contains(origin.y)) << origin.x << ", " << origin.y;
    }
}

TEST(ViewerKeys, TheFirstMatchingRowDecides) {
    using ViewerKeys::Action;
    using ViewerKeys::Key;
    const ViewerKeys::Modifiers none{};
    // The first three flags are shift, control and alt, in that order; the fourth stays off
    // throughout.
    const ViewerKeys::Modifiers ctrl{false, true, false, false};
    const ViewerKeys::Modifiers ctrlShift{true, true, false, false};
    const ViewerKeys::Modifiers alt{false, false, true, false};
    const ViewerKeys::Modifiers shift{true, false, false, false};
    struct Case {
        Key key;
        const char* characters;
        ViewerKeys::Modifiers mods;
        Action action;
        int dx, dy;
    };
    // Modifiers change what a key means: arrows pan only with alt, and "f" asks for full screen
    // only when bare. Positive dx is right and positive dy is down. Unassigned bare characters are
    // swallowed, while a bare "m" or space is passed on.
    const Case cases[] = {
        {Key::escape, "", none, Action::escape, 0, 0},
        {Key::escape, "", ctrl, Action::escape, 0, 0},
        {Key::left, "", alt, Action::pan, -1, 0},
        {Key::right, "", alt, Action::pan, 1, 0},
        {Key::down, "", alt, Action::pan, 0, 1},
        {Key::up, "", alt, Action::pan, 0, -1},
        {Key::left, "", none, Action::passOn, 0, 0},
        {Key::up, "", shift, Action::passOn, 0, 0},
        {Key::space, " ", none, Action::passOn, 0, 0},
        {Key::other, "=", ctrl, Action::zoomIn, 0, 0},
        {Key::other, "+", ctrlShift, Action::zoomIn, 0, 0},
        {Key::other, "-", ctrl, Action::zoomOut, 0, 0},
        {Key::other, "0", ctrl, Action::zoomFit, 0, 0},
        {Key::other, "y", ctrl, Action::close, 0, 0},
        {Key::other, "o", ctrl, Action::passOn, 0, 0},
        {Key::other, "m", ctrlShift, Action::passOn, 0, 0},
        {Key::other, "f", none, Action::fullScreen, 0, 0},
        {Key::other, "m", none, Action::passOn, 0, 0},
        {Key::other, "e", none, Action::swallow, 0, 0},
        {Key::other, "", none, Action::swallow, 0, 0},
        {Key::other, "f", shift, Action::passOn, 0, 0},
        {Key::other, "f", alt, Action::passOn, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key ") + c.characters);
        const ViewerKeys::Decision d = ViewerKeys::decide(c.key, c.characters, c.mods);
        EXPECT_EQ(d.action, c.action);
        EXPECT_EQ(d.dx, c.dx);
        EXPECT_EQ(d.dy, c.dy);
        // A swallowed key counts as consumed too; passOn alone leaves the key to others.
        EXPECT_EQ(d.consumed(), c.action != Action::passOn);
    }
}

TEST(FrostBand, TheBandIsTheCentredSixteenByNineBetweenTheBlackBars) {
    const std::vector<double> bright(1000, 0.5);
    // The list holds one brightness per column. A width of 1000 asks for 562.5 rows, taken as 563,
    // and the 437 left over put the top at 218.
    EXPECT_EQ(FrostBand::wideBand(bright, 1000, 1000), (FrostBand::PixelRect{0, 218, 1000, 563}));
    std::vector<double> barred(1000, 0.5);
    for (int x = 0; x < 100; ++x) {
        barred[static_cast<size_t>(x)] = 0;
        barred[static_cast<size_t>(999 - x)] = 0;
    }
    // With 100 dark columns on each side, 800 remain. The height follows that width, 800 × 9 / 16
    // = 450, and the top is (1000 − 450) / 2 = 275.
    EXPECT_EQ(FrostBand::wideBand(barred, 1000, 1000), (FrostBand::PixelRect{100, 275, 800, 450}));
    EXPECT_EQ(FrostBand::wideBand(std::vector<double>(1000, 0.0), 1000, 1000).width, 1000) << "all dark: whole width";
    // Nine sixteenths of 2 is only 1.125, yet the band keeps both rows.
    EXPECT_EQ(FrostBand::wideBand(std::vector<double>(2, 0.5), 2, 2), (FrostBand::PixelRect{0, 0, 2, 2}));
    // A width of 1920 would need 1080 rows, so the height stops at the 600 there are.
    EXPECT_EQ(FrostBand::wideBand(std::vector<double>(1920, 0.5), 1920, 600).height, 600) << "wider than 16:9";
}

TEST(FrostBand, ColumnMeansAndBlur) {
    // Two columns: black and white.
    const std::vector<uint8_t> rgba{0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    // Pixels run row by row, so each column takes every second pixel. The black pixels have an
    // alpha of 255 and still average 0, so alpha does not count.
    const std::vector<double> means = FrostBand::columnMeans(rgba, 2, 2);
    ASSERT_EQ(means.size(), 2u);
    EXPECT_NEAR(means[0], 0, 1e-9);
    EXPECT_NEAR(means[1], 1, 1e-9);
    // A single bright pixel spreads out; a flat picture stays flat, edges included.
    std::vector<uint8_t> dot(64 * 64 * 4, 0);
    // Row times width plus column, times four bytes, is the red byte of the pixel at (32, 32).
    dot[(32 * 64 + 32) * 4] = 255;
    FrostBand::blur(dot, 64, 64, 4);
    EXPECT_LT(dot[(32 * 64 + 32) * 4], 255);
    EXPECT_GT(dot[(32 * 64 + 36) * 4] + dot[(36 * 64 + 32) * 4], 0);
    // If the blur mixed in zeros from beyond the border, the outer bytes would drop below 200.
    std::vector<uint8_t> flat(16 * 8 * 4, 200);
    FrostBand::blur(flat, 16, 8, 6);
    for (uint8_t v : flat) {
        ASSERT_EQ(v, 200);
    }
}
