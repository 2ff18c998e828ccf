#pragma once
// AutoEqEntry: one headphone measurement of the AutoEq index.

#include "PlayerCore/Foundation/Url.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace quarl::AutoEq {

// One headphone measurement of the AutoEq index.
struct Entry {
    std::string name;               // model name as listed, brand words first
    std::string source;             // who measured it
    std::optional<std::string> rig; // the measurement rig, when the index names one
    std::string path;               // results folder, relative to the results base, percent-decoded

    Entry() = default;
    Entry(std::string name, std::string source, std::optional<std::string> rig, std::string path)
        : name(std::move(name)), source(std::move(source)), rig(std::move(rig)), path(std::move(path)) {}
    Entry(std::string name, std::string source, std::string path)
        : Entry(std::move(name), std::move(source), std::nullopt, std::move(path)) {}

    // The identity of an entry in lists.
    const std::string& id() const { return path; }
    // `source`, or `source` + " · " + `rig`.
    std::string displaySource() const;
    // The URL of the model's "<name> GraphicEQ.txt" inside its results folder: the raw base
    // (the configured one, ending in "/"; `rawBase` by default) followed by the path's components
    // and the file name, each percent-encoded on its own.
    std::optional<Url> graphicEQURL(std::string_view base) const;
    std::optional<Url> graphicEQURL() const;

    bool operator==(const Entry&) const = default;

    // Reading of the JSON form: "name", "source" and "path" must be strings; a missing or null
    // "rig" is absent; other members are ignored.
    template <typename BasicJson> static std::optional<Entry> fromJson(const BasicJson& json);
};

// {"name", "source", "path"} and "rig" only when present.
template <typename BasicJson> void to_json(BasicJson& json, const Entry& entry) {
    json = BasicJson::object();
    json["name"] = entry.name;
    json["source"] = entry.source;
    if (entry.rig) {
        json["rig"] = *entry.rig;
    }
    json["path"] = entry.path;
}

template <typename BasicJson> std::optional<Entry> Entry::fromJson(const BasicJson& json) {
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto name = json.find("name");
    const auto source = json.find("source");
    const auto path = json.find("path");
    if (name == json.end() || source == json.end() || path == json.end() || !name->is_string() ||
        !source->is_string() || !path->is_string()) {
        return std::nullopt;
    }
    Entry entry(name->template get<std::string>(), source->template get<std::string>(), std::nullopt,
                path->template get<std::string>());
    if (const auto rig = json.find("rig"); rig != json.end() && !rig->is_null()) {
        if (!rig->is_string()) {
            return std::nullopt;
        }
        entry.rig = rig->template get<std::string>();
    }
    return entry;
}

template <typename BasicJson> void from_json(const BasicJson& json, Entry& entry) {
    auto parsed = Entry::fromJson(json);
    if (!parsed) {
        throw BasicJson::other_error::create(501, "invalid AutoEq entry", &json);
    }
    entry = std::move(*parsed);
}

} // namespace quarl::AutoEq

template <> struct std::hash<quarl::AutoEq::Entry> {
    size_t operator()(const quarl::AutoEq::Entry& entry) const noexcept;
};
