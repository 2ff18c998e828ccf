// Tests of ViewerFrost.
#include "PlayerCore/ViewMath/Viewer/ViewerFrost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quarl;
namespace VF = quarl::ViewerFrost;

namespace {

// The layout's geometry as design values times the scale plus the origin.
void expectLayout(const VF::Layout& l, double s, double ox, double oy) {
    constexpr double tol = 1e-9;
    // Positions take scale and origin, while the sizes below take the scale alone. Adding the
    // origin to a size would only show up in windows that have bars.
    auto px = [&](double x) { return ox + s * x; };
    auto py = [&](double y) { return oy + s * y; };
    EXPECT_NEAR(l.scale, s, tol);
    EXPECT_NEAR(l.originX, ox, tol);
    EXPECT_NEAR(l.originY, oy, tol);
    // In design values the cover ends at 1572 + 300 = 1872, which is 48 short of the 1920 width.
    EXPECT_NEAR(l.cover.x, px(1572), tol);
    EXPECT_NEAR(l.cover.y, py(682), tol);
    EXPECT_NEAR(l.cover.size, s * 300, tol);
    EXPECT_NEAR(l.title.x, px(64), tol);
    EXPECT_NEAR(l.title.y, py(735), tol);
    EXPECT_NEAR(l.titleSize, s * 72, tol);
    EXPECT_NEAR(l.artist.y, py(825), tol);
    EXPECT_NEAR(l.artistSize, s * 30, tol);
    EXPECT_NEAR(l.album.y, py(867), tol);
    EXPECT_NEAR(l.albumSize, s * 22, tol);
    EXPECT_NEAR(l.controls.x, px(64), tol);
    EXPECT_NEAR(l.controls.y, py(907), tol);
    EXPECT_NEAR(l.icon, s * 44, tol);
    EXPECT_NEAR(l.controlHit, s * 58, tol);
    EXPECT_NEAR(l.progress.x, px(64), tol);
    EXPECT_NEAR(l.progress.y, py(979), tol);
    EXPECT_NEAR(l.progress.width, s * 1450, tol);
    EXPECT_NEAR(l.progressThickness, s * 3, tol);
    EXPECT_NEAR(l.washHeight, s * 360, tol);
    // The corner radius follows the cover's side: 300 · 527 / 9100 is about 17.37 at scale 1.
    EXPECT_NEAR(l.coverCornerRadius, s * 300 * 527 / 9100, tol);
    EXPECT_NEAR(l.controlRow.x, px(64), tol);
    EXPECT_NEAR(l.controlRow.y, py(907), tol);
    // The row starts where the controls start and is as high as one control's hit area, 58 design
    // points.
    EXPECT_NEAR(l.controlRow.width, s * 286, tol);
    EXPECT_NEAR(l.controlRow.height, s * 58, tol);
}

} // namespace

TEST(ViewerFrost, LayoutAtTheDesignSize) {
    const VF::Layout l = VF::layout(1920, 1080);
    expectLayout(l, 1, 0, 0);
    EXPECT_EQ(l.cover, (VF::SizeBox{1572, 682, 300}));
    EXPECT_EQ(l.controlRow, (VF::Rect{64, 907, 286, 58}));
    EXPECT_NEAR(l.coverCornerRadius, 17.3736, 1e-4);
    // The bar itself is only 3 thick. The area that takes the pointer is kept at 22.
    EXPECT_EQ(VF::progressHitHeight(l, 1080), 22);
    // The vertical centre is the row's top plus half its height: 907 + 58 / 2 = 936.
    EXPECT_EQ(VF::playButtonCenter(l), (VF::Point{169, 936}));
    EXPECT_TRUE(VF::offscreenForeground(l, 1920, 1080).empty());
}

TEST(ViewerFrost, LayoutScalesIntoOtherWindows) {
    struct Case {
        double w, h, scale, originX, originY;
    };
    // The scale is the smaller of width / 1920 and height / 1080. Spare width is halved: (3840 -
    // 1920) / 2 = 960. Spare height goes entirely above the design: 1280 by 800 scales to a height
    // of 720, and the origin is the full 80, not 40. The layout thus stays at the bottom edge.
    const Case cases[] = {
        {1280, 800, 2.0 / 3, 0, 80}, {1000, 1000, 1000.0 / 1920, 0, 437.5},
        {3840, 1080, 1, 960, 0},     {1920, 1400, 1, 0, 320},
        {3840, 2160, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        expectLayout(VF::layout(c.w, c.h), c.scale, c.originX, c.originY);
    }
    const VF::Layout small = VF::layout(1280, 800);
    EXPECT_NEAR(small.cover.size, 200, 1e-9);
    EXPECT_NEAR(small.titleSize, 48, 1e-9);
    EXPECT_TRUE(VF::offscreenForeground(small, 1280, 800).empty());
    EXPECT_NEAR(VF::layout(1000, 1000).scale, 0.5208, 1e-4);
    // The progress bar's hit area keeps 22 points at every scale unless the window ends sooner.
    EXPECT_EQ(VF::progressHitHeight(small, 800), 22);
    const VF::Layout square = VF::layout(1000, 1000);
    EXPECT_EQ(VF::progressHitHeight(square, 1000), 22);
    EXPECT_TRUE(VF::offscreenForeground(square, 1000, 1000).empty());
    const VF::Layout big = VF::layout(3840, 2160);
    EXPECT_EQ(VF::progressHitHeight(big, 2160), 22); // 2·3 + 16
    EXPECT_EQ(VF::playButtonCenter(big), (VF::Point{2 * 169, 2 * 936}));
}

TEST(ViewerFrost, ProgressHitHeight) {
    const VF::Layout l = VF::layout(1920, 1080);
    // The bar begins at 979, so a window 990 high leaves 11 of the 22 points.
    EXPECT_EQ(VF::progressHitHeight(l, 990), 11); // the window ends sooner
    EXPECT_EQ(VF::progressHitHeight(l, 979), 0);
    EXPECT_EQ(VF::progressHitHeight(l, 500), 0);
    // An infinite height counts as unusable, like NaN, and not as unlimited room.
    EXPECT_EQ(VF::progressHitHeight(l, std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(VF::progressHitHeight(l, std::nan("")), 0);
}

TEST(ViewerFrost, ForegroundBoxes) {
    const VF::Layout l = VF::layout(1920, 1080);
    const auto boxes = VF::foregroundRects(l, 1080);
    // A hard stop, since the checks below index up to box 5.
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_EQ(boxes[0], (VF::NamedRect{"cover", 1572, 682, 300, 300}));
    // The text boxes are estimates from the font size, not measured text: the title is 2 · 72 =
    // 144 wide, the artist 4 · 30 = 120 and the album 4 · 22 = 88.
    EXPECT_EQ(boxes[1], (VF::NamedRect{"title", 64, 735, 144, 72}));
    EXPECT_EQ(boxes[2], (VF::NamedRect{"artist", 64, 825, 120, 30}));
    EXPECT_EQ(boxes[3], (VF::NamedRect{"album", 64, 867, 88, 22}));
    EXPECT_EQ(boxes[4], (VF::NamedRect{"controls", 64, 907, 286, 58}));
    EXPECT_EQ(boxes[5], (VF::NamedRect{"progress", 64, 979, 1450, 22}));
    EXPECT_EQ(boxes[0].maxX(), 1872);
    EXPECT_EQ(boxes[5].maxY(), 1001);

    // Small scales keep the 80-point minimum widths.
    const auto tiny = VF::foregroundRects(VF::layout(480, 270), 270);
    // At scale 0.25 the estimates would be 36, 30 and 22, so all three are raised to the minimum.
    EXPECT_EQ(tiny[1].width, 80);
    EXPECT_EQ(tiny[2].width, 80);
    EXPECT_EQ(tiny[3].width, 80);
}

TEST(ViewerFrost, OffscreenForeground) {
    const VF::Layout l = VF::layout(1920, 1080);
    // The bar at or below the window's bottom has no hit height and is reported.
    const auto low = VF::offscreenForeground(l, 1920, 979);
    // A hard stop, because back() on an empty vector is undefined.
    ASSERT_FALSE(low.empty());
    EXPECT_EQ(low.back().name, "progress");
    // With no height the box ends exactly at the window's bottom, 979, so a test of the bottom
    // edge alone would not report it.
    EXPECT_EQ(low.back().height, 0);
    // A layout for a larger window leaves a smaller one on the right and the bottom.
    std::vector<std::string> names;
    // The title runs from 735 to 807 and so misses the 800 limit by more than the slack. The boxes
    // come back in the order of foregroundRects.
    for (const auto& box : VF::offscreenForeground(l, 1280, 800)) {
        names.push_back(box.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"cover", "title", "artist", "album", "controls", "progress"}));
    // 0.51 points of slack on every edge.
    EXPECT_TRUE(VF::offscreenForeground(l, 1871.5, 1080).empty());
    // The cover ends at 1872. 1871.5 + 0.51 reaches that, 1871.4 + 0.51 = 1871.91 does not. The
    // other boxes end much further left, so just one is reported.
    EXPECT_EQ(VF::offscreenForeground(l, 1871.4, 1080).size(), 1u);
}

TEST(ViewerFrost, BlurAndVeil) {
    // The radius grows in proportion to the width, one fifteenth of it, and a negative width gives
    // 0.
    EXPECT_EQ(VF::blurRadius(1920), 128);
    EXPECT_EQ(VF::blurRadius(960), 64);
    EXPECT_EQ(VF::blurRadius(0), 0);
    EXPECT_EQ(VF::blurRadius(-5), 0);

    // The veil breathes only with the first flag set and the second clear. Otherwise it rests at
    // 0.16 whatever the time.
    EXPECT_EQ(VF::veil(9, true, true), 0.16);
    EXPECT_EQ(VF::veil(9, false, false), 0.16);
    EXPECT_EQ(VF::veil(0, true, false), 0.16);
    // The samples fit 0.16 + 0.02 · envelope with a period of 18: 0 at the start, half at 4.5,
    // full at 9 and back to 0 at 18.
    EXPECT_DOUBLE_EQ(VF::veil(9, true, false), 0.18);
    EXPECT_NEAR(VF::veil(18, true, false), 0.16, 1e-15);
    EXPECT_NEAR(VF::veil(4.5, true, false), 0.17, 1e-12);
    EXPECT_DOUBLE_EQ(VF::breathEnvelope(9, true, false), 1);
    EXPECT_EQ(VF::breathEnvelope(9, true, true), 0);
}

TEST(ViewerFrost, ContentBox) {
    const double t = VF::nearBlackLuma;
    // The result is the first bright index and a count, so two bright entries from index 2 give 2
    // and 2.
    EXPECT_EQ(VF::contentBox({0, 0, 0.5, 0.6, 0, 0}, t), (VF::ContentBox{2, 2}));
    // With nothing bright the whole range is kept, so an all-black picture is not cropped to
    // nothing.
    EXPECT_EQ(VF::contentBox({0, 0, 0, 0, 0, 0}, t), (VF::ContentBox{0, 6}));
    EXPECT_EQ(VF::contentBox({}, t), (VF::ContentBox{0, 0}));
    // Only dark entries at the two ends are cut. The dark ones between bright entries stay.
    EXPECT_EQ(VF::contentBox({0.5, 0, 0, 0.2}, t), (VF::ContentBox{0, 4}));
    // NaN counts as black as well, so only index 2 is left.
    EXPECT_EQ(VF::contentBox({0, t, 0.1, std::nan(""), t}, t),
              (VF::ContentBox{2, 1})); // at the threshold is black
    EXPECT_EQ(VF::contentBox({std::nan(""), std::nan("")}, t), (VF::ContentBox{0, 2}));
    // The threshold equals 8 / 255.
    EXPECT_DOUBLE_EQ(VF::nearBlackLuma, 0.031372549019607843);
}

TEST(ViewerFrost, FallbackPalette) {
    const AmbientPalette cover{RGB(0.1, 0.1, 0.2), RGB(0.2, 0.2, 0.3), RGB(0.3, 0.3, 0.4), RGB(0.9, 0.9, 0.9),
                               RGB(0.7, 0.5, 0.9)};
    const auto black = *AppTheme(AppTheme::black).palette();
    const auto white = *AppTheme(AppTheme::white).palette();
    // The system theme follows the flag: set gives the black palette, clear the white one. The
    // cover's colours are ignored here.
    EXPECT_EQ(VF::fallbackPalette(AppTheme::system, true, cover), black);
    EXPECT_EQ(VF::fallbackPalette(AppTheme::system, false, cover), white);
    EXPECT_EQ(VF::fallbackPalette(AppTheme::followCover, false, cover), cover);
    // Without a cover palette to follow, the fixed fallback palette is used, whatever the flag
    // says.
    EXPECT_EQ(VF::fallbackPalette(AppTheme::followCover, true, std::nullopt), AmbientPalette::fallback);
    // A named theme returns its own palette, and neither the flag nor the cover changes it.
    EXPECT_EQ(VF::fallbackPalette(AppTheme::sakura, true, cover), *AppTheme(AppTheme::sakura).palette());
    EXPECT_EQ(VF::fallbackPalette(AppTheme::midnight, false, std::nullopt),
              *AppTheme(AppTheme::midnight).palette());

    EXPECT_TRUE(VF::usesThemeFallbackBackground(true, true));
    EXPECT_TRUE(VF::usesThemeFallbackBackground(false, false));
    // Of the three combinations tested, only a clear first flag with a set second one avoids the
    // theme background.
    EXPECT_FALSE(VF::usesThemeFallbackBackground(false, true));
}

TEST(ViewerFrost, RectsOverlapIsStrict) {
    const VF::Rect a{0, 0, 10, 10};
    EXPECT_TRUE(VF::rectsOverlap(a, {5, 5, 10, 10}));
    EXPECT_FALSE(VF::rectsOverlap(a, {10, 0, 5, 5})); // touching edges
    EXPECT_FALSE(VF::rectsOverlap(a, {0, 10, 5, 5}));
    // Full containment counts as overlap, though no edges cross.
    EXPECT_TRUE(VF::rectsOverlap({2, 2, 1, 1}, a)); // contained
    // This box spans a's whole height, but its right edge is -5 + 5 = 0, which only touches a's
    // left edge. Both axes must overlap.
    EXPECT_FALSE(VF::rectsOverlap(a, {-5, -5, 5, 20}));
}
