#pragma once

// The A-B loop concern as the QML type "LoopControl": views read it as `player.loop`.

#include "Player/Loop/LoopControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the one loop; views read it and call its commands.
struct LoopControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::LoopControl)
    QML_NAMED_ELEMENT(LoopControl)
    QML_UNCREATABLE("the controller owns the loop")
};

} // namespace quarl
