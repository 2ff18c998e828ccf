#pragma once
// VarelSparkleItem: the brand theme's sparkles as the QML item "VarelSparkle", painted once per size.

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// Paints the seeded sparkle pattern of its size, clipped to a rounded rectangle of `radius`. The
// picture is kept as a texture and repainted only when the size or radius changes; it takes no
// mouse input.
class VarelSparkleItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(VarelSparkle)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)

public:
    explicit VarelSparkleItem(QQuickItem* parent = nullptr);

    double radius() const { return radius_; }
    void setRadius(double radius);
    void paint(QPainter* painter) override;

signals:
    void radiusChanged();

private:
    double radius_ = 0;
};

} // namespace quarl
