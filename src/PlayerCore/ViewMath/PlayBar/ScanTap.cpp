// ScanTap: what a click on a scan button does, and the rate badge above a scanning button.
#include "PlayerCore/ViewMath/PlayBar/ScanTap.h"

#include "PlayerCore/Foundation/Numbers.h"

#include <cmath>

namespace quarl::ScanTap {

Action decide(int scanDirection, double now, double scanEndedAt) {
    if (scanDirection != 0) {
        return Action::endScan;
    }
    if (now - scanEndedAt < quietAfterScan) {
        return Action::ignore;
    }
    return Action::skip;
}

std::string badge(int direction, double rate) {
    const double whole = std::isfinite(rate) ? std::trunc(rate) : 0.0;
    return std::string(direction > 0 ? "快进" : "快退") + " ×" + numtext::integer(clampToInt<long long>(whole));
}

} // namespace quarl::ScanTap
