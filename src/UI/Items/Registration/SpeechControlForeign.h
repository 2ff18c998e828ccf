#pragma once

// The speech-to-text concern as the QML type "SpeechControl": views read it as `player.speechControl`.

#include "Player/Online/SpeechControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the recognition jobs; the progress capsule reads them and cancels one.
struct SpeechControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::SpeechControl)
    QML_NAMED_ELEMENT(SpeechControl)
    QML_UNCREATABLE("the controller owns speech recognition")
};

} // namespace quarl
