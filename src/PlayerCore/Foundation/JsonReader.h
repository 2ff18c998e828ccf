#pragma once
// JsonReader: parsing a whole document and typed reads of its members.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarl::JsonReader {

// Parses a whole document; nothing when it is not JSON.
std::optional<nlohmann::json> parse(std::string_view text);

// Typed reads of members; nothing when the member is missing or of another type.
const nlohmann::json* member(const nlohmann::json& object, std::string_view name);
std::optional<std::string> stringMember(const nlohmann::json& object, std::string_view name);
std::optional<double> numberMember(const nlohmann::json& object, std::string_view name);
std::optional<int64_t> integerMember(const nlohmann::json& object, std::string_view name);
std::optional<bool> boolMember(const nlohmann::json& object, std::string_view name);

// An integer value of any JSON number form that holds a whole number within int64.
std::optional<int64_t> asInteger(const nlohmann::json& value);

// The outcome of reading an optional member: absent (missing or null), a value, or a wrong type.
template <typename T> struct Optional {
    bool ok = true;
    std::optional<T> value;
};
Optional<std::string> optionalString(const nlohmann::json& object, std::string_view name);
Optional<double> optionalNumber(const nlohmann::json& object, std::string_view name);
Optional<bool> optionalBool(const nlohmann::json& object, std::string_view name);

} // namespace quarl::JsonReader
