// WheelStepper: one typed-value field's wheel accumulator for QML, fed with Qt's wheel deltas.
#include "UI/Items/WheelStepper.h"

namespace quarl {

int WheelStepper::feed(QPoint angleDelta, QPoint pixelDelta) {
    if (!pixelDelta.isNull()) {
        return wheel_.feed(pixelDelta.y(), true);
    }
    return wheel_.feed(angleDelta.y() / 120.0, false);
}

} // namespace quarl
