#pragma once

// A settings picker's setting as the QML type "ChoiceSetting": views read it as
// `player.settings.<name>Choice`.

#include "Player/Settings/ChoiceSetting.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The settings concern owns each setting; a picker binds its selection and options and calls `choose`.
struct ChoiceSettingForeign {
    Q_GADGET
    QML_FOREIGN(quarl::ChoiceSetting)
    QML_NAMED_ELEMENT(ChoiceSetting)
    QML_UNCREATABLE("the settings concern owns its settings")
};

} // namespace quarl
