#pragma once

// The settings concern as the QML type "SettingsControl": views read it as `player.settings`.

#include "Player/Settings/SettingsControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the one settings state; the settings window reads it and calls its commands.
struct SettingsControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::SettingsControl)
    QML_NAMED_ELEMENT(SettingsControl)
    QML_UNCREATABLE("the controller owns the settings")
};

} // namespace quarl
