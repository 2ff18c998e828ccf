// ScanMath: the numbers of hold-to-scan.
#include "PlayerCore/ViewMath/PlayBar/ScanMath.h"

#include <algorithm>
#include <cmath>

namespace quarl::ScanMath {

double rate(double held) {
    // Each limit belongs to the faster step: a hold of exactly 1.2 already gives 4.
    if (held < 1.2) {
        return 2;
    }
    if (held < 2.5) {
        return 4;
    }
    if (held < 4) {
        return 8;
    }
    if (held < 6) {
        return 16;
    }
    return 32;
}

std::vector<double> fadeVolumes(double from, double to, int steps) {
    // fmax: a NaN volume counts as silence rather than reaching the engine.
    const double a = std::pow(std::fmax(from, 0) / 100, 3);
    const double b = std::pow(std::fmax(to, 0) / 100, 3);
    // At least one step keeps the division by n valid and makes the list end at the target.
    const int n = std::max(steps, 1);
    std::vector<double> volumes;
    volumes.reserve(static_cast<size_t>(n));
    for (int k = 1; k <= n; ++k) {
        // The steps are even in the cubed volume, then turned back: from 100 to 0 in 2 steps gives
        // about 79.4, then 0. The starting volume itself is not in the list.
        volumes.push_back(100 * std::cbrt(std::fmax(a + (b - a) * k / n, 0)));
    }
    return volumes;
}

double clamp(double time, std::optional<double> duration) {
    const double lower = std::fmax(time, 0);
    if (!duration || !(*duration > 0)) {
        return lower;
    }
    // The result stays half a second before the end, 179.5 in a track of 180; a track shorter than
    // that gives 0.
    return std::min(lower, std::max(*duration - 0.5, 0.0));
}

} // namespace quarl::ScanMath
