#pragma once
// ViewerFrost: the geometry and atmosphere of the full-window cover viewer.

#include "PlayerCore/Style/AmbientPalette.h"
#include "PlayerCore/Style/AppTheme.h"
#include "PlayerCore/ViewMath/Shared/Geometry.h"

#include <optional>
#include <string>
#include <vector>

// The geometry and atmosphere of the full-window cover viewer. It is designed once on a 1920 × 1080
// canvas (cover on the right, texts and transport on the left, a long progress bar at the bottom) and
// scaled uniformly into any window. Points have their origin at the top left, y growing downward.
namespace quarl::ViewerFrost {

using quarl::Point;

// A square with its top-left corner.
struct SizeBox {
    double x = 0;
    double y = 0;
    double size = 0;
    friend constexpr bool operator==(const SizeBox&, const SizeBox&) = default;
};

// A horizontal bar; its thickness is given apart.
struct Bar {
    double x = 0;
    double y = 0;
    double width = 0;
    friend constexpr bool operator==(const Bar&, const Bar&) = default;
};

using quarl::Rect;

struct NamedRect {
    std::string name;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    friend bool operator==(const NamedRect&, const NamedRect&) = default;
};

struct Layout {
    double scale = 1;
    double originX = 0;
    double originY = 0;
    SizeBox cover;
    Point title;
    double titleSize = 0;
    Point artist;
    double artistSize = 0;
    Point album;
    double albumSize = 0;
    Point controls;
    double icon = 0;
    double controlHit = 0; // side of one transport button's hit area
    Bar progress;
    double progressThickness = 0;
    double washHeight = 0;
    double coverCornerRadius = 0;
    Rect controlRow; // four buttons of `controlHit` with three gaps; the second is play
    friend bool operator==(const Layout&, const Layout&) = default;
};

// The span of picture columns of a backdrop, in columns.
struct ContentBox {
    int x = 0;
    int width = 0;
    friend constexpr bool operator==(const ContentBox&, const ContentBox&) = default;
};

inline constexpr double designWidth = 1920;
inline constexpr double designHeight = 1080;
inline constexpr double blurRadiusAtDesign = 128;
inline constexpr double veilBase = 0.16;            // dark veil over the backdrop at rest
inline constexpr double veilBreath = 0.02;          // extra veil at the top of a breath
inline constexpr double breathPeriod = 18;          // seconds per breath
inline constexpr double cornerRatio = 527.0 / 9100; // cover corner radius per side
inline constexpr double progressThickness = 3;
inline constexpr double progressThumbRadius = 5;
inline constexpr double artistSizeAtDesign = 30;
inline constexpr double albumSizeAtDesign = 22;
inline constexpr double iconAtDesign = 44;
inline constexpr double controlGapAtDesign = 18;
inline constexpr double washHeightAtDesign = 360;
inline constexpr double washAlpha = 56.0 / 255;    // black at the bottom of the wash, clear at its top
inline constexpr double nearBlackLuma = 8.0 / 255; // column brightness above which a column is picture

// The design canvas fitted into the window: centred horizontally, standing on the bottom edge.
Layout layout(double inWidth, double height);

// The backdrop blur radius: width / 1920 × 128, 0 for a width that is not positive.
double blurRadius(double forWidth);

// 0 … 1 and back every 18 s while playing; 0 when nothing plays or motion is reduced.
double breathEnvelope(double time, bool playing, bool reduceMotion);
// The veil opacity: 0.16 at rest, up to 0.18 at the top of a breath.
double veil(double time, bool playing, bool reduceMotion);

// The columns from the first to the last whose mean brightness is above `threshold` (NaN never is);
// the whole width when none is.
ContentBox contentBox(const std::vector<double>& columnMeans, double threshold);

// The palette the backdrop uses when no cover colours apply: the theme's own palette (system standing
// for black or white by the appearance), the cover palette for followCover, else the fallback.
AmbientPalette fallbackPalette(AppTheme theme, bool systemDark,
                               const std::optional<AmbientPalette>& coverPalette);

// The backdrop is drawn from the fallback palette for a generated cover or when there is no image.
bool usesThemeFallbackBackground(bool isDefaultCover, bool hasCoverImage);

// The progress bar's hit height: at least 22 points unless the window ends sooner; 0 when the bar
// lies at or below the window's bottom.
double progressHitHeight(const Layout& layout, double windowHeight);

// The centre of the play button, the second of the transport row.
Point playButtonCenter(const Layout& layout);

// Whether two boxes overlap; boxes that only touch do not.
bool rectsOverlap(const Rect& a, const Rect& b);

// The six foreground boxes: "cover", "title", "artist", "album", "controls", "progress".
std::vector<NamedRect> foregroundRects(const Layout& layout, double windowHeight);

// The foreground boxes that leave the window (0.51 points of slack on every edge) or are empty.
std::vector<NamedRect> offscreenForeground(const Layout& layout, double inWidth, double height);

} // namespace quarl::ViewerFrost
