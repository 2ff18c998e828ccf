#pragma once

// The theme concern as the QML type "ThemeControl": views read it as `player.theme`.

#include "Player/Theme/ThemeControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the one theme state; views read it and call its commands.
struct ThemeControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::ThemeControl)
    QML_NAMED_ELEMENT(ThemeControl)
    QML_UNCREATABLE("the controller owns the theme")
};

} // namespace quarl
