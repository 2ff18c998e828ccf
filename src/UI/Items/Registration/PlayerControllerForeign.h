#pragma once

// The controller as the QML type "PlayerController": views declare it as a typed required property.

#include "Player/PlayerController.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The running application creates the one controller; views only receive it.
struct PlayerControllerForeign {
    Q_GADGET
    QML_FOREIGN(quarl::PlayerController)
    QML_NAMED_ELEMENT(PlayerController)
    QML_UNCREATABLE("the application creates the one controller")
};

} // namespace quarl
