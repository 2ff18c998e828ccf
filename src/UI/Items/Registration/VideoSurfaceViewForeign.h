#pragma once

// The video surface as the QML type "VideoSurfaceView" (the controller's one surface, never made in QML).

#include "Engine/Video/VideoSurfaceView.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

struct VideoSurfaceViewForeign {
    Q_GADGET
    QML_FOREIGN(quarl::VideoSurfaceView)
    QML_NAMED_ELEMENT(VideoSurfaceView)
    QML_UNCREATABLE("the controller creates the one video surface")
};

} // namespace quarl
