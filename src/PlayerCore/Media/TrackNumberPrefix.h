#pragma once
// TrackNumberPrefix: the leading track number a file name may carry ("03 - ", "1、", "01.").

#include <cstddef>
#include <string_view>

namespace quarl {

// The length in bytes of the one leading track number with its separator that `name` starts with
// (blanks, one to three digits, blanks, one of "-", ".", "、" or a blank, blanks), or 0 without one.
// Digits and blanks are Unicode's (full-width digits, the ideographic space).
std::size_t trackNumberPrefixLength(std::string_view name);

} // namespace quarl
