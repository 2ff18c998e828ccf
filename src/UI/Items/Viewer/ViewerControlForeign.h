#pragma once

// The cover viewer's concern as the QML type "ViewerControl": views read it as `player.viewer`.

#include "Player/Viewer/ViewerControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the one viewer concern; the viewer layer reads it and calls its commands.
struct ViewerControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::ViewerControl)
    QML_NAMED_ELEMENT(ViewerControl)
    QML_UNCREATABLE("the controller owns the viewer concern")
};

} // namespace quarl
