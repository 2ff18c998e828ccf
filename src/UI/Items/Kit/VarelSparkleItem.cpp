// VarelSparkleItem: the brand theme's sparkles as the QML item "VarelSparkle", painted once per size.
#include "UI/Items/Kit/VarelSparkleItem.h"

#include "PlayerCore/Style/VarelSparkle.h"

#include <QPainter>
#include <QPainterPath>

namespace quarl {

VarelSparkleItem::VarelSparkleItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAntialiasing(true);
    // A lambda is needed because update() takes a rectangle with a default value, and a member
    // function pointer cannot use defaults.
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void VarelSparkleItem::setRadius(double radius) {
    // Setting the same radius again neither signals nor repaints.
    if (radius_ != radius) {
        radius_ = radius;
        emit radiusChanged();
        update();
    }
}

void VarelSparkleItem::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, width(), height()), radius_, radius_);
    // Sparkles near a corner are cut along the rounded outline; a radius of 0 leaves the plain
    // rectangle.
    painter->setClipPath(clip);
    // Without this each dot would also get an outline.
    painter->setPen(Qt::NoPen);
    // The pattern depends on the size alone, so a new radius moves only the clip, not the
    // sparkles.
    for (const Sparkle& s : VarelSparkle::sparkles(width(), height())) {
        painter->setBrush(QColor::fromRgbF(float(s.color.r), float(s.color.g), float(s.color.b), float(s.opacity)));
        painter->drawEllipse(QPointF(s.x, s.y), s.radius, s.radius);
    }
}

} // namespace quarl
