#pragma once

// The frame clock's window anchor as the QML type "FrameClockAnchor" (placed once in the root view).

#include "System/Frames/FrameClockAnchor.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

struct FrameClockAnchorForeign {
    Q_GADGET
    QML_FOREIGN(quarl::FrameClockAnchor)
    QML_NAMED_ELEMENT(FrameClockAnchor)
};

} // namespace quarl
