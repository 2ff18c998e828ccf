// ValueFieldText: what a value field shows when editing starts, and the shake of a refused entry.
#include "PlayerCore/ViewMath/Shared/ValueFieldText.h"

#include "PlayerCore/Foundation/Numbers.h"

#include <cmath>

namespace quarl::ValueFieldText {

std::string editText(std::string_view display) {
    std::string text;
    text.reserve(display.size());
    for (char c : display) {
        if (c != '%') {
            text += c;
        }
    }
    return text;
}

double shakeOffset(double amount) {
    if (!std::isfinite(amount)) {
        return 0;
    }
    return std::sin(amount * 4 * M_PI) * 5;
}

std::string signedText(long long value) {
    return (value >= 0 ? "+" : "") + numtext::integer(value);
}

} // namespace quarl::ValueFieldText
