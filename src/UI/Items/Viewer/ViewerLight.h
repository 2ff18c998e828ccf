#pragma once
// ViewerLight: one of the cover viewer's three soft lights, the QML value type "viewerLight".

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// The light's square box (top-left corner and side, in the view's points), its opacity and its
// colour. A light at rest before the first frame is an empty box at the origin, unlit.
class ViewerLight {
    Q_GADGET
    QML_VALUE_TYPE(viewerLight)
    Q_PROPERTY(double x MEMBER x)
    Q_PROPERTY(double y MEMBER y)
    Q_PROPERTY(double size MEMBER size)
    Q_PROPERTY(double opacity MEMBER opacity)
    Q_PROPERTY(QColor color MEMBER color)

public:
    double x = 0;
    double y = 0;
    double size = 0;
    double opacity = 0;
    QColor color{Qt::black};

    friend bool operator==(const ViewerLight&, const ViewerLight&) = default;
};

} // namespace quarl
