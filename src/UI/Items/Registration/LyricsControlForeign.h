#pragma once

// The lyrics concern as the QML type "LyricsControl": views read it as `player.lyricsControl`.

#include "Player/Online/LyricsControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the one lyrics concern; views read it and call its commands.
struct LyricsControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::LyricsControl)
    QML_NAMED_ELEMENT(LyricsControl)
    QML_UNCREATABLE("the controller owns the lyrics")
};

} // namespace quarl
