#pragma once
// SwatchStop: one stop of a theme swatch's diagonal gradient, the QML value type "swatchStop".

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// Where along the gradient (0 … 1) the stop sits, and its colour.
class SwatchStop {
    Q_GADGET
    QML_VALUE_TYPE(swatchStop)
    Q_PROPERTY(double position MEMBER position)
    Q_PROPERTY(QColor color MEMBER color)

public:
    double position = 0;
    QColor color;

    friend bool operator==(const SwatchStop&, const SwatchStop&) = default;
};

} // namespace quarl
