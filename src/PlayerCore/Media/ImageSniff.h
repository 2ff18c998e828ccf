#pragma once
// ImageSniff: the picture type of encoded image bytes, told by their first bytes, not by a file name.

#include <optional>
#include <string_view>

namespace quarl {

// "image/jpeg" for bytes that begin with the JPEG start-of-image marker (FF D8 FF), "image/png"
// for the 8-byte PNG signature, nothing for anything else.
std::optional<std::string_view> sniffImageType(std::string_view bytes);

} // namespace quarl
