#pragma once

// A subtitle web site's search as the QML value type "subtitleWebSearch".

#include "Player/Online/SubtitleWebSearch.h"

#include <QtQml/qqmlregistration.h>

namespace quarl {

// The subtitle concern hands the card's web-site menu its searches as these values.
struct SubtitleWebSearchForeign {
    Q_GADGET
    QML_FOREIGN(quarl::SubtitleWebSearch)
    QML_VALUE_TYPE(subtitleWebSearch)
};

} // namespace quarl
