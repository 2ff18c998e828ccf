#pragma once
// ViewerMotion: the cover viewer's frame-by-frame motion: the flights' and zooms' critically damped
// progress, a released pan's glide and its pull back into bounds, and the drag's rubber band.

#include "PlayerCore/ViewMath/Viewer/ViewerFrost.h"
#include "PlayerCore/ViewMath/Viewer/ViewerZoom.h"

namespace quarl::ViewerMotion {

inline constexpr double flyInSeconds = 0.6;
inline constexpr double flyOutSeconds = 0.52;
inline constexpr double flyInRate = 12;
inline constexpr double flyOutRate = 13;
inline constexpr double zoomSeconds = 0.5;
inline constexpr double zoomRate = 15;
// A glide ends below this speed (points per second) and the settle takes over.
inline constexpr double glideStopSpeed = 8;
// A release faster than this glides; slower ones settle.
inline constexpr double glideStartSpeed = 30;
// The last drag sample must be this recent for the release to keep its speed.
inline constexpr double releaseSampleAge = 0.08;
// A press moves this far before it counts as a drag.
inline constexpr double dragThreshold = 3;

// 1 − (1 + k)·e^(−k) with k = rate × t, at most 1 (0 while t ≤ 0): an approach without overshoot.
double approach(double t, double rate);

ViewerFrost::Rect lerp(const ViewerFrost::Rect& a, const ViewerFrost::Rect& b, double t);

// The corner radius of a cover drawn in `rect`: 527/9100 of its smaller side.
double coverRadius(const ViewerFrost::Rect& rect);

// Where a fly starts or ends when its rectangle is missing, narrower than 4 pt or outside the view.
bool usableFlyRect(const ViewerFrost::Rect& rect, double viewWidth, double viewHeight);
// A 120-pt square centred on the cover box (the fly-in's start without a source).
ViewerFrost::Rect fallbackStart(const ViewerFrost::Rect& coverBox);
// The start shrunk to a fifth of its size about its centre (the fly-out's end without a target).
ViewerFrost::Rect shrunkInPlace(const ViewerFrost::Rect& start);

// The drag's rubber band: inside the range the value itself, beyond it a resistance that grows
// with the distance (coefficient 0.55 of the view's size `dimension`).
double rubber(double value, const ViewerZoom::Range& range, double dimension);

// One frame of a glide: the origin moves by the velocity, the velocity keeps 13.5 % per second
// (and almost nothing on an axis outside the bounds); returns the distance moved.
struct Glide {
    ViewerFrost::Point origin;
    ViewerFrost::Point velocity;
    bool ended = false; // slower than `glideStopSpeed`: the settle takes over
    double distance = 0;
};
Glide glideStep(const ViewerZoom::Bounds& bounds, ViewerFrost::Point origin, ViewerFrost::Point velocity, double dt);

// One frame of the pull back into bounds; `ended` once both axes are within 0.3 pt (then the
// origin is exactly in bounds).
struct Settle {
    ViewerFrost::Point origin;
    bool ended = false;
};
Settle settleStep(const ViewerZoom::Bounds& bounds, ViewerFrost::Point origin, double dt);

} // namespace quarl::ViewerMotion
