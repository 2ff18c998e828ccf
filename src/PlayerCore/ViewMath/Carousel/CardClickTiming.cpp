// CardClickTiming: how long a card click waits for a double click, and the windows that follow one.
#include "PlayerCore/ViewMath/Carousel/CardClickTiming.h"

#include <algorithm>

namespace quarl::CardClickTiming {

double singleClickDelay(double doubleClickInterval) { return std::min(doubleClickInterval, 0.17); }

bool isLateDoubleClick(double now, double doubleDownAt) { return now - doubleDownAt < 0.3; }

bool acceptsDoubleClick(double now, double clickTime, double doubleClickInterval) {
    return now - clickTime < doubleClickInterval + 0.1;
}

double suppressionAfterVideoClick(double now, double doubleClickInterval) { return now + doubleClickInterval; }

double suppressionAfterDoubleOpen(double now) { return now + 0.35; }

} // namespace quarl::CardClickTiming
