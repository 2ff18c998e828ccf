#pragma once

// The history concern as the QML type "HistoryControl": views read it as `player.history`.

#include "Player/History/HistoryControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the one history; views read its panel flags and call its commands.
struct HistoryControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::HistoryControl)
    QML_NAMED_ELEMENT(HistoryControl)
    QML_UNCREATABLE("the controller owns the history")
};

} // namespace quarl
