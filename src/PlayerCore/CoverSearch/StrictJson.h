#pragma once
// StrictJson: typed member reads for the strict decoders of service answers.

#include "PlayerCore/Foundation/JsonReader.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// Member reads that fail the whole answer (by throwing `Mismatch`) when a required member is
// missing or null, or any member has another JSON type. A missing or null optional member is absent.
namespace quarl::strictjson {

struct Mismatch {};

inline const nlohmann::json& object(const nlohmann::json& value) {
    if (!value.is_object()) {
        throw Mismatch{};
    }
    return value;
}

inline const nlohmann::json* present(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

inline std::string text(const nlohmann::json& value) {
    if (!value.is_string()) {
        throw Mismatch{};
    }
    return value.get<std::string>();
}

inline std::string requiredText(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = present(object, key);
    if (!value) {
        throw Mismatch{};
    }
    return text(*value);
}

inline std::optional<std::string> optionalText(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = present(object, key);
    return value ? std::optional(text(*value)) : std::nullopt;
}

inline std::optional<int64_t> optionalInteger(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = present(object, key);
    if (!value) {
        return std::nullopt;
    }
    const auto integer = JsonReader::asInteger(*value);
    if (!integer) {
        throw Mismatch{};
    }
    return integer;
}

template <typename Decode>
auto optionalList(const nlohmann::json& object, const char* key, Decode decode)
    -> std::optional<std::vector<decltype(decode(object))>> {
    const nlohmann::json* value = present(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_array()) {
        throw Mismatch{};
    }
    std::vector<decltype(decode(object))> list;
    list.reserve(value->size());
    for (const nlohmann::json& element : *value) {
        list.push_back(decode(element));
    }
    return list;
}

template <typename Decode>
auto optionalObject(const nlohmann::json& object, const char* key, Decode decode)
    -> std::optional<decltype(decode(object))> {
    const nlohmann::json* value = present(object, key);
    return value ? std::optional(decode(*value)) : std::nullopt;
}

// The body as a JSON object passed to `decode`; nothing when it is no JSON or `decode` throws.
template <typename Decode>
auto decodeBody(std::string_view body, Decode decode) -> std::optional<decltype(decode(nlohmann::json()))> {
    const auto json = JsonReader::parse(body);
    if (!json) {
        return std::nullopt;
    }
    try {
        return decode(object(*json));
    } catch (const Mismatch&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace quarl::strictjson
