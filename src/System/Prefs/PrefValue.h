#pragma once
// One preference value and the rules for reading it as a flag, a number or a text.

#include "PlayerCore/Foundation/Url.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quarl {

// Bytes kept as one preference value (a JSON document such as a headphone-correction entry).
struct PrefData {
    std::string bytes;
    bool operator==(const PrefData&) const = default;
};

// One preference value: a flag, a number, a text, a list of texts or a block of data.
using PrefValue = std::variant<bool, double, std::string, std::vector<std::string>, PrefData>;

namespace prefvalue {

// The truth rule for flag texts: trimmed of white space and line ends and lower-cased, the text is
// "1", "true", "yes" or "y".
bool isTrueText(std::string_view text);

// Reading of a value as a flag: a flag as it is, a number when it is not 0, a text by the truth rule.
// Lists and data are no flags.
std::optional<bool> asFlag(const PrefValue& value);
// Reading of a value as a number: a number as it is, a flag as 1 or 0, a text that is a plain
// decimal number (strict parser). Nothing otherwise.
std::optional<double> asNumber(const PrefValue& value);
// Reading of a value as a text: a text as it is, a number as its shortest decimal text, a flag as
// "1" or "0". Nothing for lists and data.
std::optional<std::string> asText(const PrefValue& value);

// The "recent" list as stored: file URLs as their paths, other URLs as their text. Reading turns a
// text that begins with "/" into a file URL and parses any other; texts that are no URL are dropped.
std::vector<std::string> urlTexts(const std::vector<Url>& urls);
std::vector<Url> urlsFromTexts(const std::vector<std::string>& texts);

} // namespace prefvalue

} // namespace quarl
