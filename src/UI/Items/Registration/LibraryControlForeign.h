#pragma once

// The library concern (user playlists and the tag editor) as the QML type "LibraryControl": views
// read it as `player.library`.

#include "Player/Library/LibraryControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the one library; views read it and call its commands.
struct LibraryControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::LibraryControl)
    QML_NAMED_ELEMENT(LibraryControl)
    QML_UNCREATABLE("the controller owns the library")
};

} // namespace quarl
