// ViewerFrost: the geometry and atmosphere of the full-window cover viewer.
#include "PlayerCore/ViewMath/Viewer/ViewerFrost.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarl::ViewerFrost {

namespace {

// Turns a window size into positions for the cover viewer and supplies the values that animate and
// colour its backdrop. Everything geometric starts from layout, which scales design coordinates by
// one factor; the hit-area, play-button and foreground functions then read that Layout and must
// get one made for the same window. The veil follows a time-driven breath, and contentBox finds
// the picture columns between dark edges. All functions are stateless, so time and playback state
// come from the caller.
constexpr double controlHitAtDesign = std::max(iconAtDesign + 14, 48.0);
constexpr double coverSideAtDesign = 300;
constexpr double minimumHitHeight = 22;
constexpr double hitPadding = 16;
constexpr double offscreenSlack = 0.51;

} // namespace

Layout layout(double w, double h) {
    // The smaller ratio wins so the whole canvas fits. A 1920 × 1200 window gets scale 1, and the
    // spare 120 points all go above the canvas through originY.
    const double s = std::min(h / designHeight, w / designWidth);
    Layout out;
    out.scale = s;
    out.originX = (w - designWidth * s) / 2;
    out.originY = h - designHeight * s;
    auto point = [&](double x, double y) { return Point{out.originX + s * x, out.originY + s * y}; };

    const Point coverCorner = point(1572, 682);
    out.cover = {coverCorner.x, coverCorner.y, s * coverSideAtDesign};
    out.title = point(64, 735);
    out.titleSize = s * 72;
    out.artist = point(64, 825);
    out.artistSize = s * artistSizeAtDesign;
    out.album = point(64, 867);
    out.albumSize = s * albumSizeAtDesign;
    out.controls = point(64, 907);
    out.icon = s * iconAtDesign;
    out.controlHit = s * controlHitAtDesign;
    const Point progress = point(64, 979);
    out.progress = {progress.x, progress.y, s * 1450};
    out.progressThickness = s * progressThickness;
    out.washHeight = s * washHeightAtDesign;
    out.coverCornerRadius = out.cover.size * cornerRatio;
    // At scale 1 the row is 4 × 58 + 3 × 18 = 286 wide. playButtonCenter works the gap back out of
    // this width, so the two must agree on four buttons and three gaps.
    out.controlRow = {out.controls.x, out.controls.y, s * (4 * controlHitAtDesign + 3 * controlGapAtDesign),
                      out.controlHit};
    return out;
}

// The radius grows with the width alone: 960 gives 64.
double blurRadius(double forWidth) {
    return forWidth > 0 ? forWidth / designWidth * blurRadiusAtDesign : 0;
}

double breathEnvelope(double time, bool playing, bool reduceMotion) {
    if (reduceMotion || !playing) {
        return 0;
    }
    // The cosine starts the breath at 0, reaches 1 after 9 seconds and returns to 0 at 18, with no
    // jump between cycles.
    return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * time / breathPeriod);
}

double veil(double time, bool playing, bool reduceMotion) {
    return veilBase + veilBreath * breathEnvelope(time, playing, reduceMotion);
}

ContentBox contentBox(const std::vector<double>& columnMeans, double threshold) {
    const auto isPicture = [threshold](double mean) { return mean > threshold; };
    const auto first = std::find_if(columnMeans.begin(), columnMeans.end(), isPicture);
    if (first == columnMeans.end()) {
        return {0, static_cast<int>(columnMeans.size())};
    }
    const auto last = std::find_if(columnMeans.rbegin(), columnMeans.rend(), isPicture);
    const auto firstIndex = first - columnMeans.begin();
    // Converts the reverse iterator to a forward index. Means of 0, 0.5, 0.01, 0.4, 0 with a
    // threshold of 0.03 give first 1, last 3 and width 3, so a dark column inside the picture is
    // kept.
    const auto lastIndex = (columnMeans.rend() - last) - 1;
    return {static_cast<int>(firstIndex), static_cast<int>(lastIndex - firstIndex + 1)};
}

AmbientPalette fallbackPalette(AppTheme theme, bool systemDark,
                               const std::optional<AmbientPalette>& coverPalette) {
    const AppTheme look = theme.resolved(systemDark);
    // A theme that follows the cover may have no cover palette yet; the optional is then empty and
    // the fallback takes over below.
    const std::optional<AmbientPalette> palette = look.followsCover() ? coverPalette : look.palette();
    return palette.value_or(AmbientPalette::fallback);
}

bool usesThemeFallbackBackground(bool isDefaultCover, bool hasCoverImage) {
    return isDefaultCover || !hasCoverImage;
}

double progressHitHeight(const Layout& layout, double windowHeight) {
    const double space = windowHeight - layout.progress.y;
    if (!std::isfinite(space) || !(space > 0)) {
        return 0;
    }
    // At scale 1 in a 1080-point window the bar sits at 979, leaving 101 points, so the height is
    // max(3 + 16, 22) = 22. The outer minimum keeps the hit area from running past the window's
    // bottom.
    return std::min(space, std::max(layout.progressThickness + hitPadding, minimumHitHeight));
}

Point playButtonCenter(const Layout& layout) {
    const double hit = layout.controlHit;
    // Taking the gap from the scaled row keeps the centre right at any scale: at scale 1 the gap
    // is 18 and the centre's x is 64 + 58 + 18 + 29 = 169.
    const double gap = (layout.controlRow.width - 4 * hit) / 3;
    return {layout.controlRow.x + hit + gap + hit / 2, layout.controlRow.y + hit / 2};
}

bool rectsOverlap(const Rect& a, const Rect& b) {
    // Strict comparisons make touching edges count as apart, yet a zero-size box strictly inside
    // another still overlaps it.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Text widths are estimated from the font size, with a floor of 80 points, since the real strings
// are not known here; a long title can reach further than its box.
std::vector<NamedRect> foregroundRects(const Layout& layout, double windowHeight) {
    return {
        {"cover", layout.cover.x, layout.cover.y, layout.cover.size, layout.cover.size},
        {"title", layout.title.x, layout.title.y, std::max(2 * layout.titleSize, 80.0), layout.titleSize},
        {"artist", layout.artist.x, layout.artist.y, std::max(4 * layout.artistSize, 80.0),
         layout.artistSize},
        {"album", layout.album.x, layout.album.y, std::max(4 * layout.albumSize, 80.0), layout.albumSize},
        {"controls", layout.controlRow.x, layout.controlRow.y, layout.controlRow.width,
         layout.controlRow.height},
        {"progress", layout.progress.x, layout.progress.y, layout.progress.width,
         progressHitHeight(layout, windowHeight)},
    };
}

std::vector<NamedRect> offscreenForeground(const Layout& layout, double w, double h) {
    std::vector<NamedRect> out;
    // The loop keeps the temporary list alive, so failing boxes can be moved out of it instead of
    // copied.
    for (NamedRect& box : foregroundRects(layout, h)) {
        // The size test also reports a progress bar whose hit height fell to 0 because it lies
        // below the window.
        if (box.x < -offscreenSlack || box.y < -offscreenSlack || box.x + box.width > w + offscreenSlack ||
            box.y + box.height > h + offscreenSlack || box.width <= 0 || box.height <= 0) {
            out.push_back(std::move(box));
        }
    }
    return out;
}

} // namespace quarl::ViewerFrost
