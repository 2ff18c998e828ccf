#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quarl {

// How reading a document ended.
enum class LoadStatus {
    loaded,     // read and decoded
    missing,    // no file: the default value
    unreadable, // the file exists but could not be read: the default value
    movedAside, // did not decode; moved aside under a ".damaged-" name: the default value
    damagedKept // did not decode and could not be moved aside: the default value; never save over it
};

// A document's value with the way it was read.
template <typename T> struct Loaded {
    T value;
    LoadStatus status = LoadStatus::missing;
    std::optional<std::filesystem::path> movedTo; // where a damaged document now is
    // False when saving would destroy a damaged document that could not be moved aside.
    bool mayOverwrite() const { return status != LoadStatus::damagedKept; }
};

namespace DocumentJson {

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

// Parses a whole document; nothing when it is not JSON.
std::optional<nlohmann::json> parse(std::string_view text);

// Points in time as the documents write them.
using TimePoint = std::chrono::system_clock::time_point;
double secondsSince1970(TimePoint time);
TimePoint fromSecondsSince1970(double seconds);
// Seconds since 2001-01-01 00:00:00 UTC, the play history's form.
double secondsSince2001(TimePoint time);
TimePoint fromSecondsSince2001(double seconds);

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

// The steps of `load`: the document's bytes (setting `status` when there are none), and moving
// an undecodable one aside (setting `status` to how that went).
std::optional<std::string> readDocument(const std::filesystem::path& path, LoadStatus& status);
std::optional<std::filesystem::path> setAside(const std::filesystem::path& path, LoadStatus& status);

// Reads a document and decodes it with `decode` (JSON → optional value). A file that does not
// decode is moved aside before anything can overwrite it; every failure yields `fallback`.
template <typename T, typename Decode>
Loaded<T> load(const std::filesystem::path& path, T fallback, Decode decode) {
    Loaded<T> result{std::move(fallback), LoadStatus::missing, std::nullopt};
    const std::optional<std::string> bytes = readDocument(path, result.status);
    if (!bytes) {
        return result;
    }
    if (std::optional<nlohmann::json> json = parse(*bytes)) {
        if (auto value = decode(*json)) {
            result.value = std::move(*value);
            result.status = LoadStatus::loaded;
            return result;
        }
    }
    result.movedTo = setAside(path, result.status);
    return result;
}

} // namespace DocumentJson

} // namespace quarl
