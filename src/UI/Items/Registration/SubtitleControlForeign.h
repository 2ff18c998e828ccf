#pragma once

// The online subtitle concern as the QML type "SubtitleControl": views read it as
// `player.subtitleControl`.

#include "Player/Online/SubtitleControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the subtitle search; the card reads its state and calls its commands.
struct SubtitleControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::SubtitleControl)
    QML_NAMED_ELEMENT(SubtitleControl)
    QML_UNCREATABLE("the controller owns the subtitle search")
};

} // namespace quarl
