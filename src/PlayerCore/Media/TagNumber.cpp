// TagNumber: the number of a track or disc tag written as "n" or "n/m".

#include "PlayerCore/Media/TagNumber.h"

#include "PlayerCore/Foundation/Numbers.h"

#include <limits>

namespace quarl {

std::optional<int> tagNumber(std::string_view text) {
    // Only the piece before the first "/" is the number: "/12" is a total without a number.
    const auto value = parseInteger(text.substr(0, text.find('/')));
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

} // namespace quarl
