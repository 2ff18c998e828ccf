#pragma once

// The covers and details concern as the QML type "CoverControl": views read it as `player.covers`.

#include "Player/Covers/CoverControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the one cover concern; views read its palette and switches and call its commands.
struct CoverControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::CoverControl)
    QML_NAMED_ELEMENT(CoverControl)
    QML_UNCREATABLE("the controller owns the covers")
};

} // namespace quarl
