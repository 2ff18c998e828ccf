#include "PlayerCore/Style/QuarlSurfaceVariant.h"

namespace quarl {

std::string_view QuarlSurfaceVariant::rawValue() const {
    switch (value_) {
    case regular:
        return "regular";
    case clear:
        return "clear";
    case floating:
        return "floating";
    }
    return "regular";
}

std::optional<QuarlSurfaceVariant> QuarlSurfaceVariant::fromRawValue(std::string_view raw) {
    for (QuarlSurfaceVariant variant : allCases()) {
        if (variant.rawValue() == raw) {
            return variant;
        }
    }
    return std::nullopt;
}

} // namespace quarl
