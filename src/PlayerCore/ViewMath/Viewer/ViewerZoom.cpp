// ViewerZoom: the cover viewer's zoom geometry.
#include "PlayerCore/ViewMath/Viewer/ViewerZoom.h"

#include <algorithm>
#include <cmath>

namespace quarl::ViewerZoom {

namespace {
// Derives scales, origins and pan limits from a frame snapshot, keeping no state of its own. A
// scale is points per image pixel, and an origin is the picture's top-left corner in the view.
// Zoom planning first limits the scale, then picks an origin that holds the anchor still, and
// finally clamps it with the same bounds that panning uses. Pixel sizes and backing are floored
// above zero because they serve as divisors; without a window the backing counts as 2.
double backingOf(const Frame& frame) { return frame.hasWindow ? std::max(frame.backing, 0.0001) : 2.0; }
double pw(const Frame& frame) { return std::max(frame.pixelWidth, 0.0001); }
double ph(const Frame& frame) { return std::max(frame.pixelHeight, 0.0001); }
} // namespace

Margins inspectMargins(bool fullScreen) {
    if (fullScreen) {
        return {28, 28, 28, 28};
    }
    return {44, 44, 56, 40};
}

ViewerFrost::Rect coverBox(const Frame& frame) {
    const ViewerFrost::Layout layout = ViewerFrost::layout(frame.width, frame.height);
    return {layout.cover.x, layout.cover.y, layout.cover.size, layout.cover.size};
}

double fitScale(const Frame& frame) {
    return ViewerFrost::layout(frame.width, frame.height).cover.size / pw(frame);
}

double inspectFitScale(const Frame& frame) {
    const Margins m = inspectMargins(frame.hasWindow && frame.fullScreen);
    // The 40-point floor keeps the scale positive when the view is smaller than its margins.
    const double fit = std::min(std::max(frame.width - m.left - m.right, 40.0) / pw(frame),
                                std::max(frame.height - m.top - m.bottom, 40.0) / ph(frame));
    const double cap = frame.hasWindow ? 2.0 / backingOf(frame) : 1.0;
    return std::min(fit, cap);
}

double maxScale(const Frame& frame) {
    const double floor = frame.hasWindow ? 4.0 / backingOf(frame) : 2.0;
    // The second term gives small pictures room to zoom: at backing 2 the limit is at least 2
    // points per pixel, even if three times the inspect fit is less.
    return std::max(3 * inspectFitScale(frame), floor);
}

ViewerFrost::Point centeredOrigin(const Frame& frame, double s) {
    const Margins m = inspectMargins(frame.hasWindow && frame.fullScreen);
    // Half the margin difference shifts the centre: (56 - 40) / 2 = 8 points in a window, 0 in
    // full screen.
    return {(frame.width - s * pw(frame)) / 2, (frame.height - s * ph(frame)) / 2 + (m.top - m.bottom) / 2};
}

Bounds bounds(const Frame& frame, double s) {
    const ViewerFrost::Point c = centeredOrigin(frame, s);
    const double w = s * pw(frame);
    const double h = s * ph(frame);
    Bounds b;
    // An 800-point view with a 1000-point picture gives -200 to 0, so neither picture edge can be
    // pulled inside the view. A picture that fits gets a single allowed value and cannot be panned
    // on that axis.
    b.x = w <= frame.width ? Range{c.x, c.x} : Range{frame.width - w, 0};
    b.y = h <= frame.height ? Range{c.y, c.y} : Range{frame.height - h, 0};
    return b;
}

ViewerFrost::Point clampedOrigin(const Frame& frame, double s, ViewerFrost::Point origin) {
    const Bounds b = bounds(frame, s);
    return {b.x.clamp(origin.x), b.y.clamp(origin.y)};
}

bool inBounds(const Frame& frame, double s, ViewerFrost::Point origin) {
    const Bounds b = bounds(frame, s);
    return b.x.contains(origin.x) && b.y.contains(origin.y);
}

bool isZoomed(const Frame& frame, double scale) { return scale > zoomedFactor * fitScale(frame); }

ViewerFrost::Rect imageRect(const Frame& frame, bool open, bool fitLocked, double scale, ViewerFrost::Point origin) {
    if (open && fitLocked && scale <= zoomedFactor * fitScale(frame)) {
        return coverBox(frame);
    }
    return {origin.x, origin.y, pw(frame) * scale, ph(frame) * scale};
}

bool isLowRes(const Frame& frame) {
    const double device = 2.0 / backingOf(frame);
    // The small tolerance stops rounding from rejecting a fit that equals the device limit.
    if (fitScale(frame) < device - 0.0001) {
        return false;
    }
    const Margins m = inspectMargins(frame.hasWindow && frame.fullScreen);
    // Computed afresh because inspectFitScale() is capped at this same limit and could never
    // exceed it.
    const double inspect = std::min((frame.width - m.left - m.right) / pw(frame),
                                    (frame.height - m.top - m.bottom) / ph(frame));
    return inspect > device;
}

std::string pixelInfo(const Frame& frame) {
    const auto whole = [](double v) { return std::to_string(static_cast<long long>(std::llround(v))); };
    std::string text = "原图 " + whole(frame.pixelWidth) + " × " + whole(frame.pixelHeight) + " 像素";
    if (isLowRes(frame)) {
        text += "（小图，按原样显示，不硬拉大）";
    }
    return text;
}

ZoomPlan planZoom(const Frame& frame, double target, std::optional<ViewerFrost::Point> anchor, double scale,
                  ViewerFrost::Point origin, bool fitLocked, bool animated) {
    const double fit = fitScale(frame);
    ZoomPlan plan;
    // The maximum is applied last, so it wins should it ever lie below the fit.
    plan.scale = std::min(std::max(target, fit), maxScale(frame));
    plan.leavesFit = fitLocked && plan.scale > fitLockFactor * fit;
    plan.fitLocked = plan.scale <= fitLockFactor * fit;
    plan.startScale = scale;
    plan.startOrigin = origin;
    const ViewerFrost::Point a = anchor.value_or(ViewerFrost::Point{frame.width / 2, frame.height / 2});
    if (plan.fitLocked) {
        const ViewerFrost::Rect box = coverBox(frame);
        plan.origin = {box.x, box.y};
    } else if (plan.leavesFit) {
        // From the whole picture centred in the inspect margins, the anchor kept in place.
        const double b = inspectFitScale(frame);
        const ViewerFrost::Point c = centeredOrigin(frame, b);
        const double k = plan.scale / b;
        // With b = 0.5, c.x = 100, an anchor at 400 and a new scale of 1, k is 2 and x becomes 400
        // - 2 × 300 = -200. Image pixel 600 is under the anchor before and after, unless clamping
        // moves the picture.
        plan.origin = clampedOrigin(frame, plan.scale, {a.x - k * (a.x - c.x), a.y - k * (a.y - c.y)});
        // The cover box may crop the picture, so an animation starts from the inspect placement
        // the origin was computed from, not from the current scale and origin.
        if (animated) {
            plan.startScale = b;
            plan.startOrigin = c;
        }
    } else {
        // The floor avoids dividing by a zero current scale.
        const double k = plan.scale / std::max(scale, 0.0000001);
        plan.origin = clampedOrigin(frame, plan.scale, {a.x - (a.x - origin.x) * k, a.y - (a.y - origin.y) * k});
    }
    return plan;
}

ViewerFrost::Point panTarget(const Frame& frame, double scale, ViewerFrost::Point origin, double dx, double dy) {
    // The origin moves against the direction asked for: dx = 1 in a 1000-point view shifts the
    // picture 120 points left, revealing what lies to its right.
    return clampedOrigin(frame, scale, {origin.x - dx * frame.width * 0.12, origin.y - dy * frame.height * 0.12});
}

std::optional<double> wheelScale(double scale, double dy, bool precise) {
    const double exponent = dy * (precise ? 0.006 : 0.12);
    // Infinite and NaN deltas are refused as well as zero, so they never reach the scale. One
    // wheel notch of 1 multiplies it by about 1.13.
    if (exponent == 0 || !std::isfinite(exponent)) {
        return std::nullopt;
    }
    return scale * std::exp(exponent);
}

double actualScale(const Frame& frame) { return std::max(fitScale(frame), 1.0 / backingOf(frame)); }

} // namespace quarl::ViewerZoom
