#pragma once

// The transport concern as the QML type "TransportControl": views read it as `player.transport`.

#include "Player/Transport/TransportControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the one transport; the views read where it stands and call its commands.
struct TransportControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::TransportControl)
    QML_NAMED_ELEMENT(TransportControl)
    QML_UNCREATABLE("the controller owns the transport")
};

} // namespace quarl
