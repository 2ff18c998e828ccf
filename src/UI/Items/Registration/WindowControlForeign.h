#pragma once

// The window and shell concern as the QML type "WindowControl": views read it as `player.window`.

#include "Player/Window/WindowControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the one window concern; views read it and call its commands.
struct WindowControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::WindowControl)
    QML_NAMED_ELEMENT(WindowControl)
    QML_UNCREATABLE("the controller owns the window concern")
};

} // namespace quarl
