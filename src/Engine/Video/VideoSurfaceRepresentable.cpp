// Moving the video surface into a slot and keeping it sized.
#include "Engine/Video/VideoSurfaceRepresentable.h"

#include <cmath>

#include "Engine/Video/VideoSurfaceView.h"

namespace quarl {

// Reparents one shared surface item between slots and passes on the slot's size and corner radius.
// Another slot can take the surface while this one still points to it, so the surface's parent,
// not the pointer, decides who may change it.
VideoSurfaceRepresentable::VideoSurfaceRepresentable(QQuickItem* parent) : QQuickItem(parent) {}

VideoSurfaceRepresentable::~VideoSurfaceRepresentable() {
    // The surface outlives its slots; leave it parentless rather than inside a dying item.
    if (surface_ && surface_->parentItem() == this) {
        surface_->setParentItem(nullptr);
    }
}

void VideoSurfaceRepresentable::setSurface(VideoSurfaceView* surface) {
    if (surface_ == surface) {
        return;
    }
    if (surface_ && surface_->parentItem() == this) {
        surface_->setParentItem(nullptr);
    }
    surface_ = surface;
    if (surface_) {
        surface_->setParentItem(this);
        surface_->setPosition({0, 0});
        // Size changes reach the surface only while it is parented here, so it needs the current
        // size on arrival.
        surface_->setSize(size());
        applyCornerRadius();
    }
    emit surfaceChanged();
}

void VideoSurfaceRepresentable::setCornerRadius(qreal radius) {
    if (!std::isfinite(radius) || radius == cornerRadius_) {
        return;
    }
    cornerRadius_ = radius;
    applyCornerRadius();
    emit cornerRadiusChanged();
}

void VideoSurfaceRepresentable::applyCornerRadius() {
    // With the surface at 12, a slot radius of 12.4 leaves it alone, while 12.6 starts the
    // animation.
    if (surface_ && surface_->parentItem() == this && std::abs(surface_->cornerRadius() - cornerRadius_) > 0.5) {
        surface_->setCornerRadius(cornerRadius_, true);
    }
}

void VideoSurfaceRepresentable::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A slot that has lost the surface must not resize it under its new parent.
    if (surface_ && surface_->parentItem() == this) {
        surface_->setSize(newGeometry.size());
    }
}

} // namespace quarl
