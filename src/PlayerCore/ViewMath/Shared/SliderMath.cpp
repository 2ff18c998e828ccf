// SliderMath: the linear slider's pointer mapping and the places of its fill, knob and ticks.
#include "PlayerCore/ViewMath/Shared/SliderMath.h"

#include "PlayerCore/Foundation/Numbers.h"

#include <algorithm>
#include <cmath>

namespace quarl::SliderMath {

double fraction(double x, double width) {
    if (!(width > 0) || !std::isfinite(width) || std::isnan(x)) {
        return 0;
    }
    return clamp01(x / width);
}

double fillWidth(double width, double value) {
    return std::max(finiteOr(width * value, 0), 4.0);
}

double knobX(double width, double value, bool dragging) {
    return finiteOr(width * value, 0) - (dragging ? 7 : 5.5);
}

double tickX(double width, double tick) {
    double x = finiteOr(width * tick, 0);
    x = x < 1 ? std::min(width - 1, 1.0) : std::min(width - 1, x);
    return x - 0.5;
}

} // namespace quarl::SliderMath
