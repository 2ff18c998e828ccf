#pragma once

// A slot in the view tree that shows the one video surface.

#include <QPointer>
#include <QQuickItem>

#include "Engine/Video/VideoSurfaceView.h"

namespace quarl {

// A slot in the view tree that shows the one video surface: setting `surface` moves that item
// into this slot (out of any other) and keeps it filling the slot. A `cornerRadius` that differs
// from the surface's by more than 0.5 is animated there with the corner spring; smaller
// differences are ignored.
class VideoSurfaceRepresentable : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(quarl::VideoSurfaceView* surface READ surface WRITE setSurface NOTIFY surfaceChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)

public:
    explicit VideoSurfaceRepresentable(QQuickItem* parent = nullptr);
    ~VideoSurfaceRepresentable() override;

    VideoSurfaceView* surface() const { return surface_; }
    void setSurface(VideoSurfaceView* surface);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);

signals:
    void surfaceChanged();
    void cornerRadiusChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void applyCornerRadius();

    QPointer<VideoSurfaceView> surface_;
    qreal cornerRadius_ = 0;
};

} // namespace quarl
