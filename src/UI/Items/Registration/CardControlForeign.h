#pragma once

// The parameter cards concern as the QML type "CardControl": views read it as `player.cards`.

#include "Player/Cards/CardControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the parameter cards; views read them and call their commands.
struct CardControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::CardControl)
    QML_NAMED_ELEMENT(CardControl)
    QML_UNCREATABLE("the controller owns the cards")
};

} // namespace quarl
