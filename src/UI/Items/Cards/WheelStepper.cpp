// WheelStepper: one typed-value field's wheel accumulator for QML, fed with Qt's wheel deltas.
#include "UI/Items/Cards/WheelStepper.h"

namespace quarl {

int WheelStepper::feed(QPoint angleDelta, QPoint pixelDelta, int modifiers) {
    const bool swapped = (modifiers & Qt::AltModifier) != 0;
    const auto vertical = [swapped](QPoint delta) { return swapped ? delta.x() : delta.y(); };
    if (!pixelDelta.isNull()) {
        return wheel_.feed(vertical(pixelDelta), true);
    }
    return wheel_.feed(vertical(angleDelta) / 120.0, false);
}

} // namespace quarl
