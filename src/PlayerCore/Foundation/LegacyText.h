#pragma once
// LegacyText: strict decoding of text files in the older Chinese encoding GB 18030.

#include <optional>
#include <string>
#include <string_view>

namespace quarl {

// The bytes read as GB 18030 and written as UTF-8; nothing when a byte sequence is not valid
// GB 18030 (no replacement characters are made up).
std::optional<std::string> decodeGB18030(std::string_view bytes);

// UTF-8 text as it is (a leading byte-order mark dropped), else GB 18030, else nothing.
std::optional<std::string> decodeUtf8OrGB18030(std::string_view bytes);

} // namespace quarl
