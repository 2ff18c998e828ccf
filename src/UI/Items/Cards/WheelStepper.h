#pragma once
// WheelStepper: one typed-value field's wheel accumulator for QML, fed with Qt's wheel deltas.

#include "PlayerCore/ViewMath/Shared/ValueFieldWheel.h"

#include <QObject>
#include <QPoint>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// A field resets it whenever the pointer enters, so every hover starts from 0. A mouse wheel's
// angle delta counts in notches (120 eighths of a degree); a pixel delta (trackpads) in points.
// Qt turns a vertical wheel turned with Alt held into a horizontal one; with Alt the horizontal
// delta is therefore read instead, so Alt only changes what the owner makes of a step.
class WheelStepper : public QObject {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit WheelStepper(QObject* parent = nullptr) : QObject(parent) {}

    // The step of one wheel event: +1 (away from the user), −1 or 0.
    Q_INVOKABLE int feed(QPoint angleDelta, QPoint pixelDelta, int modifiers);
    Q_INVOKABLE void reset() { wheel_ = ValueFieldWheel(); }

private:
    ValueFieldWheel wheel_;
};

} // namespace quarl
