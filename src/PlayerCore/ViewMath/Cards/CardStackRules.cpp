// CardStackRules: which parameter card shows, which stay mounted, and the scrim behind them.
#include "PlayerCore/ViewMath/Cards/CardStackRules.h"

namespace quarl::CardStackRules {

bool shows(bool requested, bool hasMedia, bool needsMedia) {
    return requested && (hasMedia || !needsMedia);
}

bool mounted(bool shownBefore, bool visibleNow) {
    return shownBefore || visibleNow;
}

ScrimTint scrim(bool whiteTheme, bool cardOpen) {
    const double opacity = whiteTheme ? 0.18 : 0.16;
    return {whiteTheme, cardOpen ? opacity : 0};
}

double videoBlur(bool cardOpen, bool isVideo) {
    return cardOpen && isVideo ? 6 : 0;
}

} // namespace quarl::CardStackRules
