#pragma once
// TagNumber: the number of a track or disc tag written as "n" or "n/m".

#include <optional>
#include <string_view>

namespace quarl {

// The number before the first "/" of a track or disc text ("3/12" → 3, "07" → 7), read strictly
// (optional sign, digits only). A text with nothing before its "/" ("/12") names no number, nor
// do an empty text, blanks ("3 / 12") or a value outside the range of int.
std::optional<int> tagNumber(std::string_view text);

} // namespace quarl
