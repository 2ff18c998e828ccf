#pragma once
// ViewerViewPort: what the viewer's commands ask of the one cover-viewer view.

#include "PlayerCore/ViewMath/Viewer/ViewerFrost.h"

#include <QImage>

#include <functional>
#include <optional>

namespace quarl {

// The full-window cover viewer's view as its commands see it: it flies a picture in from a
// window rectangle (points, origin top left) and back out, cross-fades, zooms and pans.
class ViewerViewPort {
public:
    enum class Phase { idle, flyingIn, open, flyingOut };

    virtual ~ViewerViewPort() = default;

    virtual Phase phase() const = 0;
    // Flies `image` in from `fromWindow` (none: from a small square on the cover box).
    virtual void open(const QImage& image, std::optional<ViewerFrost::Rect> fromWindow, double radius,
                      bool isDefaultCover) = 0;
    // Flies the picture back to `toWindow` (none: it shrinks in place); `done` runs once the view
    // has hidden.
    virtual void close(std::optional<ViewerFrost::Rect> toWindow, double radius, std::function<void()> done) = 0;
    virtual void crossfade(const QImage& image, bool isDefaultCover) = 0;
    // Swaps in the same cover at a higher resolution without moving it on screen.
    virtual void upgrade(const QImage& image) = 0;
    // Zooms to `scale` about the view's centre (clamped to the view's limits).
    virtual void zoomTo(double scale, bool animated) = 0;
    virtual void panByKey(double dx, double dy) = 0;
    virtual double scale() const = 0;
    virtual double fitScale() const = 0;
    // Points per image pixel at one image pixel per device pixel, never below the fit.
    virtual double actualScale() const = 0;
    // The phase is open and the scale lies beyond 1.01 × the fit.
    virtual bool isZoomed() const = 0;
    // "原图 W × H 像素" of the picture shown.
    virtual QString pixelInfo() const = 0;
};

} // namespace quarl
