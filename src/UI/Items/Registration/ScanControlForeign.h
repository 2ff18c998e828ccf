#pragma once

// The hold-to-scan concern as the QML type "ScanControl": views read it as `player.scan`.

#include "Player/Transport/ScanControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the one scan; the play bar reads it and calls its buttons.
struct ScanControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::ScanControl)
    QML_NAMED_ELEMENT(ScanControl)
    QML_UNCREATABLE("the controller owns the scan")
};

} // namespace quarl
