#pragma once

// The carousel concern as the QML type "CarouselControl": views read it as `player.carousel`.

#include "Player/Carousel/CarouselControl.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The controller owns the one carousel; views read it and call its commands.
struct CarouselControlForeign {
    Q_GADGET
    QML_FOREIGN(quarl::CarouselControl)
    QML_NAMED_ELEMENT(CarouselControl)
    QML_UNCREATABLE("the controller owns the carousel")
};

} // namespace quarl
