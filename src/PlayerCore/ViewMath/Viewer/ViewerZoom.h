#pragma once
// ViewerZoom: the cover viewer's zoom geometry: fit, inspect and maximum scales, pan bounds, the
// image rectangle, where a zoom or a keyboard pan goes, and the pixel-size text.

#include "PlayerCore/ViewMath/Viewer/ViewerFrost.h"

#include <optional>
#include <string>

namespace quarl::ViewerZoom {

// What the geometry is computed from: the view's size in points, the picture's pixel size, the
// display's device pixels per point, whether the view sits in a window and whether that window is
// full screen.
struct Frame {
    double width = 0;
    double height = 0;
    double pixelWidth = 1;
    double pixelHeight = 1;
    double backing = 2;
    bool hasWindow = true;
    bool fullScreen = false;
};

struct Margins {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
};

// A closed range; a single value when lo == hi.
struct Range {
    double lo = 0;
    double hi = 0;
    double clamp(double v) const { return v < lo ? lo : (v > hi ? hi : v); }
    bool contains(double v) const { return v >= lo && v <= hi; }
};

struct Bounds {
    Range x;
    Range y;
};

// Scales within 1 % of the fit count as the fit for "zoomed"; within 0.1 % for the fit lock.
inline constexpr double zoomedFactor = 1.01;
inline constexpr double fitLockFactor = 1.001;

// The inspect margins: 44, 44, 56, 40 points (left, right, top, bottom); 28 each in full screen.
Margins inspectMargins(bool fullScreen);
// The layout's cover box as a rectangle.
ViewerFrost::Rect coverBox(const Frame& frame);
// Points per image pixel at which the picture's width fills the cover box.
double fitScale(const Frame& frame);
// The whole picture inside the inspect margins, never above two device pixels per image pixel
// (without a window, never above 1).
double inspectFitScale(const Frame& frame);
// max(3 × inspect fit, 4 / backing); without a window max(3 × inspect fit, 2).
double maxScale(const Frame& frame);
// The origin that centres the picture at scale `s` (8 pt below centre in a window with the
// inspect margins, centred in full screen).
ViewerFrost::Point centeredOrigin(const Frame& frame, double s);
// Where the origin may lie at scale `s`: the centred value on an axis where the picture is not
// larger than the view, else from (view − picture) up to 0.
Bounds bounds(const Frame& frame, double s);
ViewerFrost::Point clampedOrigin(const Frame& frame, double s, ViewerFrost::Point origin);
bool inBounds(const Frame& frame, double s, ViewerFrost::Point origin);
bool isZoomed(const Frame& frame, double scale);
// The picture's rectangle: the cover box while fit-locked at (about) the fit, else origin and size.
ViewerFrost::Rect imageRect(const Frame& frame, bool open, bool fitLocked, double scale, ViewerFrost::Point origin);

// The picture is small: the cover box already shows it at two device pixels per image pixel or
// more, and so would the inspect view (margins without their 40-point floor).
bool isLowRes(const Frame& frame);
// "原图 W × H 像素", with the small-picture note when `isLowRes`.
std::string pixelInfo(const Frame& frame);

// Where a zoom to `target` about `anchor` (none: the view's centre) goes from the current scale,
// origin and fit lock.
struct ZoomPlan {
    double scale = 1;              // the clamped target scale
    ViewerFrost::Point origin;     // the target origin
    bool fitLocked = true;         // the fit lock after the zoom
    bool leavesFit = false;        // the zoom takes the picture out of the cover box
    double startScale = 1;         // where an animation starts
    ViewerFrost::Point startOrigin;
};
ZoomPlan planZoom(const Frame& frame, double target, std::optional<ViewerFrost::Point> anchor, double scale,
                  ViewerFrost::Point origin, bool fitLocked, bool animated);

// The target of a keyboard pan by (dx, dy) steps of 12 % of the view, kept in the pan bounds.
ViewerFrost::Point panTarget(const Frame& frame, double scale, ViewerFrost::Point origin, double dx, double dy);

// The scale a scroll delta asks for: scale × e^(dy × 0.006) for precise deltas, e^(dy × 0.12) for
// wheel notches; none when the delta is 0.
std::optional<double> wheelScale(double scale, double dy, bool precise);

// One image pixel per device pixel, never below the fit.
double actualScale(const Frame& frame);

} // namespace quarl::ViewerZoom
