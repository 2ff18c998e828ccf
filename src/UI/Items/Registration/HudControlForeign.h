#pragma once

// The HUD concern as the QML type "HudControl": views read it as `player.hud`.

#include "Player/Hud/HudControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the one HUD; views only read it.
struct HudControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::HudControl)
    QML_NAMED_ELEMENT(HudControl)
    QML_UNCREATABLE("the controller owns the HUD")
};

} // namespace quarl
