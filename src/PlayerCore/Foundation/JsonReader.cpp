// JsonReader: parsing documents and typed reads of their members.
#include "PlayerCore/Foundation/JsonReader.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace quarl::JsonReader {

namespace {

// Parses JSON text and reads typed members from it without throwing on malformed input or wrong
// types. The named reads go through one lookup that gives null for a missing name or a value that
// is not an object, so callers can chain them unchecked. The plain reads fold missing and
// ill-typed into one empty result, whereas the optional ones keep the two apart.
constexpr double twoTo53 = 9007199254740992.0;

} // namespace

std::optional<nlohmann::json> parse(std::string_view text) {
    // The false argument turns parse exceptions off; a syntax error then gives a discarded value,
    // which becomes an empty result.
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

const nlohmann::json* member(const nlohmann::json& object, std::string_view name) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(name);
    // The pointer refers into the caller's object and is valid only while that element exists
    // there.
    return it == object.end() ? nullptr : &*it;
}

std::optional<std::string> stringMember(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = member(object, name);
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<double> numberMember(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = member(object, name);
    // Integers count as numbers too, so both 80 and 80.0 are accepted; integers beyond 2^53 may be
    // rounded in the double.
    if (!value || !value->is_number()) {
        return std::nullopt;
    }
    return value->get<double>();
}

std::optional<int64_t> asInteger(const nlohmann::json& value) {
    // is_number_integer() is also true for unsigned values, hence the second test. The parser
    // stores 5 as unsigned and -5 as signed.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<int64_t>();
    }
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        // A value above the signed maximum is refused, as the cast could not represent it:
        // 9223372036854775808 gives nothing.
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<int64_t>(u);
    }
    if (value.is_number_float()) {
        // 3.0 gives 3 and 3.5 gives nothing. From 2^53 on, neighbouring integers can share one
        // double, so such a value no longer names a single integer.
        const double d = value.get<double>();
        // A whole number written with a fraction ("3.0") still names that integer.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < twoTo53) {
            return static_cast<int64_t>(d);
        }
    }
    return std::nullopt;
}

std::optional<int64_t> integerMember(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = member(object, name);
    return value ? asInteger(*value) : std::nullopt;
}

std::optional<bool> boolMember(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = member(object, name);
    if (!value || !value->is_boolean()) {
        return std::nullopt;
    }
    return value->get<bool>();
}

// Three outcomes: a missing or null member gives the default result, a wrong type gives false
// without a value, and a string gives true with its value. Callers can thus reject a bad member
// yet accept an absent one.
Optional<std::string> optionalString(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = member(object, name);
    if (!value || value->is_null()) {
        return {};
    }
    if (!value->is_string()) {
        return {false, std::nullopt};
    }
    return {true, value->get<std::string>()};
}

Optional<double> optionalNumber(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = member(object, name);
    if (!value || value->is_null()) {
        return {};
    }
    // The null case is settled above, so only a present value of another type, such as "12" in
    // quotes, ends here.
    if (!value->is_number()) {
        return {false, std::nullopt};
    }
    return {true, value->get<double>()};
}

Optional<bool> optionalBool(const nlohmann::json& object, std::string_view name) {
    const nlohmann::json* value = member(object, name);
    if (!value || value->is_null()) {
        return {};
    }
    // No conversion takes place: 0, 1 and "true" count as the wrong type.
    if (!value->is_boolean()) {
        return {false, std::nullopt};
    }
    return {true, value->get<bool>()};
}

} // namespace quarl::JsonReader
