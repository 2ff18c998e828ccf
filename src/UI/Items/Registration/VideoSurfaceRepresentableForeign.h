#pragma once

// The video slot as the QML type "VideoSurfaceRepresentable": views place the one video surface with it.

#include "Engine/Video/VideoSurfaceRepresentable.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

struct VideoSurfaceRepresentableForeign {
    Q_GADGET
    QML_FOREIGN(quarl::VideoSurfaceRepresentable)
    QML_NAMED_ELEMENT(VideoSurfaceRepresentable)
};

} // namespace quarl
