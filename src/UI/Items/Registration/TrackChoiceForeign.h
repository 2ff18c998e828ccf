#pragma once

// A track menu's track as the QML value type "trackChoice".

#include "Player/Transport/TrackChoice.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The transport hands the track menu its subtitle and audio tracks as these values.
struct TrackChoiceForeign {
    Q_GADGET
    QML_FOREIGN(quarl::TrackChoice)
    QML_VALUE_TYPE(trackChoice)
};

} // namespace quarl
