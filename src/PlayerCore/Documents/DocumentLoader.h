#pragma once
// DocumentLoader: the damaged-document protocol. A document that does not decode is moved aside
// under a ".damaged-" name before anything can overwrite it; one that cannot be moved is never saved over.

#include "PlayerCore/Foundation/JsonReader.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace quarl {

// How reading a document ended.
enum class LoadStatus {
    loaded,     // read and decoded
    missing,    // no file: the default value
    unreadable, // the file exists but could not be read: the default value; never save over it
    movedAside, // did not decode; moved aside under a ".damaged-" name: the default value
    damagedKept // did not decode and could not be moved aside: the default value; never save over it
};

// A document's value with the way it was read.
template <typename T> struct Loaded {
    T value;
    LoadStatus status = LoadStatus::missing;
    std::optional<std::filesystem::path> movedTo; // where a damaged document now is
    // False when saving would destroy a document that exists but could not be read, or a damaged
    // one that could not be moved aside.
    bool mayOverwrite() const {
        return status != LoadStatus::damagedKept && status != LoadStatus::unreadable;
    }
};

namespace DocumentLoader {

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
    if (std::optional<nlohmann::json> json = JsonReader::parse(*bytes)) {
        if (auto value = decode(*json)) {
            result.value = std::move(*value);
            result.status = LoadStatus::loaded;
            return result;
        }
    }
    result.movedTo = setAside(path, result.status);
    return result;
}

} // namespace DocumentLoader

} // namespace quarl
