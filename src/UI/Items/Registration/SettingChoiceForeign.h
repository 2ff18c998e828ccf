#pragma once

// A settings picker's choice as the QML value type "settingChoice".

#include "Player/Settings/SettingChoice.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The settings concern hands the pickers their choices as these values.
struct SettingChoiceForeign {
    Q_GADGET
    QML_FOREIGN(quarl::SettingChoice)
    QML_VALUE_TYPE(settingChoice)
};

} // namespace quarl
