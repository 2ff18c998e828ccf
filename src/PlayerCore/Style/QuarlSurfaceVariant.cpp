// QuarlSurfaceVariant: the raw value of each case.
#include "PlayerCore/Style/QuarlSurfaceVariant.h"

namespace quarl {

namespace {

// The raw value of each case: the case name.
constexpr std::array<EnumText<QuarlSurfaceVariant>, 3> texts{{
    {QuarlSurfaceVariant::regular, "regular"},
    {QuarlSurfaceVariant::clear, "clear"},
    {QuarlSurfaceVariant::floating, "floating"},
}};

} // namespace

std::string_view toString(QuarlSurfaceVariant variant) {
    return textIn(texts, variant);
}

template <> std::optional<QuarlSurfaceVariant> fromString<QuarlSurfaceVariant>(std::string_view text) {
    return valueIn(texts, text);
}

} // namespace quarl
