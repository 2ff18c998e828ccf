#pragma once

// The queue and opening concern as the QML type "QueueControl": views read it as `player.queueing`.

#include "Player/Queue/QueueControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the one queue concern; views read it and call its commands.
struct QueueControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::QueueControl)
    QML_NAMED_ELEMENT(QueueControl)
    QML_UNCREATABLE("the controller owns the queue concern")
};

} // namespace quarl
