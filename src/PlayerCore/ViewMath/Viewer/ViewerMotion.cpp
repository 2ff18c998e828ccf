// ViewerMotion: the cover viewer's frame-by-frame motion.
#include "PlayerCore/ViewMath/Viewer/ViewerMotion.h"

#include <algorithm>
#include <cmath>

namespace quarl::ViewerMotion {

// Computes single steps of the viewer's motion as pure functions: the caller holds origin,
// velocity and elapsed time, and feeds each result into the next call. A glide lets a released
// picture coast, even past its bounds, until it is slow; the settle step then draws it to the
// nearest allowed origin. The remaining helpers shape a flight's rectangles and the resistance of
// a drag. The progress curve nears 1 without landing on it: rate 12 after 0.6 s gives about 0.994.
double approach(double t, double rate) {
    if (!(t > 0)) {
        return 0;
    }
    const double k = rate * t;
    return std::min(1 - (1 + k) * std::exp(-k), 1.0);
}

ViewerFrost::Rect lerp(const ViewerFrost::Rect& a, const ViewerFrost::Rect& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.width + (b.width - a.width) * t,
            a.height + (b.height - a.height) * t};
}

double coverRadius(const ViewerFrost::Rect& rect) {
    return std::max(ViewerFrost::cornerRatio * std::min(rect.width, rect.height), 0.0);
}

bool usableFlyRect(const ViewerFrost::Rect& rect, double viewWidth, double viewHeight) {
    // Written as a negated comparison so that a NaN width is rejected too.
    if (!(rect.width >= 4) || !std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.height)) {
        return false;
    }
    return ViewerFrost::rectsOverlap(rect, {0, 0, viewWidth, viewHeight});
}

ViewerFrost::Rect fallbackStart(const ViewerFrost::Rect& coverBox) {
    return {coverBox.x + coverBox.width / 2 - 60, coverBox.y + coverBox.height / 2 - 60, 120, 120};
}

ViewerFrost::Rect shrunkInPlace(const ViewerFrost::Rect& start) {
    const double w = start.width * 0.2;
    const double h = start.height * 0.2;
    return {start.x + (start.width - w) / 2, start.y + (start.height - h) / 2, w, h};
}

double rubber(double value, const ViewerZoom::Range& range, double dimension) {
    // Keeps the divisor at 1 or more for a view without size. With lo = 0, a 400-point view and
    // value -100, the result is about -48; the overshoot stays below `dimension` however far the
    // drag goes.
    const double d = std::max(dimension, 1.0);
    if (value < range.lo) {
        return range.lo - dimension * (1 - 1 / ((range.lo - value) * 0.55 / d + 1));
    }
    if (value > range.hi) {
        return range.hi + dimension * (1 - 1 / ((value - range.hi) * 0.55 / d + 1));
    }
    return value;
}

Glide glideStep(const ViewerZoom::Bounds& bounds, ViewerFrost::Point origin, ViewerFrost::Point velocity, double dt) {
    Glide g;
    g.origin = {origin.x + velocity.x * dt, origin.y + velocity.y * dt};
    g.distance = std::hypot(velocity.x, velocity.y) * dt;
    // Raising to the power dt makes the decay independent of frame rate: two half frames keep as
    // much speed as one whole frame.
    const double keep = std::pow(0.135, dt);
    const double outside = std::pow(0.0001, dt);
    g.velocity = {velocity.x * keep, velocity.y * keep};
    // Tests the moved origin, which is left unclamped; only the speed on the offending axis is
    // cut.
    if (!bounds.x.contains(g.origin.x)) {
        g.velocity.x *= outside;
    }
    if (!bounds.y.contains(g.origin.y)) {
        g.velocity.y *= outside;
    }
    g.ended = std::hypot(g.velocity.x, g.velocity.y) < glideStopSpeed;
    return g;
}

Settle settleStep(const ViewerZoom::Bounds& bounds, ViewerFrost::Point origin, double dt) {
    const ViewerFrost::Point target{bounds.x.clamp(origin.x), bounds.y.clamp(origin.y)};
    const double k = 1 - std::exp(-14 * dt);
    Settle s;
    s.origin = {origin.x + k * (target.x - origin.x), origin.y + k * (target.y - origin.y)};
    // The exponential approach alone would only creep closer, so the last 0.3 points are jumped on
    // both axes together.
    if (std::abs(target.x - s.origin.x) <= 0.3 && std::abs(target.y - s.origin.y) <= 0.3) {
        s.origin = target;
        s.ended = true;
    }
    return s;
}

} // namespace quarl::ViewerMotion
