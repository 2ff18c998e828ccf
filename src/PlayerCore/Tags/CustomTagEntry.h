#pragma once
// CustomTagEntry: the user's tag overrides of one file whose own tags cannot be rewritten.

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <string>

namespace quarl {

// The user's tag overrides of one file whose own tags cannot be rewritten. A text field that is
// absent leaves the file's value; present and non-empty replaces it; present and empty clears it.
struct CustomTagEntry {
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::optional<std::string> albumArtist;
    std::optional<std::string> track; // a number, or number and total joined by "/", as typed
    std::optional<std::string> year;
    std::optional<std::string> genre;
    std::optional<std::string> coverFile; // name of the chosen cover inside the cover folder
    bool coverRemoved = false;            // no cover is taken from the file

    // No override at all; such an entry is never stored in the book.
    bool isEmpty() const;

    // The raw tag map with the text overrides laid over it (album artist → "album_artist",
    // year → "date"); the cover fields do not touch it.
    std::map<std::string, std::string> applying(std::map<std::string, std::string> tags) const;

    bool operator==(const CustomTagEntry&) const = default;

    // The entry object: the text members only when present, "coverRemoved" always.
    nlohmann::json toJson() const;
    // Nothing when "coverRemoved" is missing or a member has the wrong type; null texts are absent.
    static std::optional<CustomTagEntry> fromJson(const nlohmann::json& json);
};

} // namespace quarl
