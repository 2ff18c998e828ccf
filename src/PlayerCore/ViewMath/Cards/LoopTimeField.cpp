// LoopTimeField: the rules of one loop point's time field (what it shows, which typed times it
// accepts, how far a wheel step moves the point).
#include "PlayerCore/ViewMath/Cards/LoopTimeField.h"

#include "PlayerCore/Foundation/TimeFormat.h"

#include <cmath>

namespace quarl::LoopTimeField {

std::optional<double> shownValue(bool start, std::optional<double> a, std::optional<double> b,
                                 Preview preview) {
    if (preview) {
        return start ? preview->first : preview->second;
    }
    return start ? a : b;
}

std::string displayText(std::optional<double> value) {
    if (!value) {
        return {};
    }
    return TimeFormat::precise(value);
}

std::optional<double> acceptedTime(std::string_view text, std::optional<double> duration) {
    const auto t = TimeFormat::parse(text);
    if (!t || !std::isfinite(*t) || *t < 0) {
        return std::nullopt;
    }
    if (duration && std::isfinite(*duration) && *t > *duration + 0.001) {
        return std::nullopt;
    }
    return t;
}

double wheelStep(bool altHeld) {
    return altHeld ? 0.01 : 0.1;
}

} // namespace quarl::LoopTimeField
