#pragma once

// The audio concern as the QML type "AudioControl": views read it as `player.audio`.

#include "Player/Audio/AudioControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the one audio chain; views read it and call its commands.
struct AudioControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::AudioControl)
    QML_NAMED_ELEMENT(AudioControl)
    QML_UNCREATABLE("the controller owns the audio chain")
};

} // namespace quarl
