#pragma once
// JsonWriter: the JSON text of the player's documents.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>

namespace quarl::JsonWriter {

// JSON text of the player's documents, written the way the documents have always looked:
// integral numbers without a fraction ("80", not "80.0"), other numbers in their shortest
// round-trip form ("0.1", "1e-05"), unsigned 64-bit values with all their digits, UTF-8 kept as
// it is, and either compact or indented by two blanks with one member per line ("name" : value).
// Member order is the value's own: sorted for nlohmann::json, insertion order for ordered_json.
enum class Layout { compact, indented };

std::string write(const nlohmann::json& value, Layout layout);
std::string write(const nlohmann::ordered_json& value, Layout layout);

// Appends one number as the writer does. A value that is not finite is written as 0, so a
// document never holds "null" or a non-JSON token in a number's place.
void appendNumber(std::string& out, double value);
// Appends one string literal; bytes that are not valid UTF-8 become U+FFFD.
void appendString(std::string& out, std::string_view text);

} // namespace quarl::JsonWriter
