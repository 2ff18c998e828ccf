// CustomTagEntry: the user's tag overrides of one file whose own tags cannot be rewritten.
#include "PlayerCore/Tags/CustomTagEntry.h"

#include "PlayerCore/Foundation/JsonReader.h"

#include <nlohmann/json.hpp>

#include <array>
#include <utility>

namespace quarl {

namespace {

using TextField = std::optional<std::string> CustomTagEntry::*;

// Ties a member pointer to a name, so one loop can test, write or read the fields through
// `this->*f.field` instead of repeating the code for each.
struct FieldName {
    TextField field;
    const char* member; // JSON member name
};

// isEmpty, toJson and fromJson walk this table. A text field left out of it would be neither saved
// nor loaded, and an entry holding only that field would count as empty.
constexpr std::array<FieldName, 8> textFields{{{&CustomTagEntry::title, "title"},
                                               {&CustomTagEntry::artist, "artist"},
                                               {&CustomTagEntry::album, "album"},
                                               {&CustomTagEntry::albumArtist, "albumArtist"},
                                               {&CustomTagEntry::track, "track"},
                                               {&CustomTagEntry::year, "year"},
                                               {&CustomTagEntry::genre, "genre"},
                                               {&CustomTagEntry::coverFile, "coverFile"}}};

// Kept apart from textFields because two keys differ from the JSON names, and because coverFile
// must not reach the tag map.
constexpr std::array<std::pair<TextField, const char*>, 7> tagKeys{
    {{&CustomTagEntry::title, "title"},
     {&CustomTagEntry::artist, "artist"},
     {&CustomTagEntry::album, "album"},
     {&CustomTagEntry::albumArtist, "album_artist"},
     {&CustomTagEntry::track, "track"},
     {&CustomTagEntry::year, "date"},
     {&CustomTagEntry::genre, "genre"}}};

} // namespace

bool CustomTagEntry::isEmpty() const {
    for (const FieldName& f : textFields) {
        // Tests presence, not content: a title of "" is an override that clears the title, so such
        // an entry is not empty.
        if (this->*f.field) {
            return false;
        }
    }
    // A removed cover is an override by itself, even with no text set.
    return !coverRemoved;
}

std::map<std::string, std::string> CustomTagEntry::applying(std::map<std::string, std::string> tags) const {
    for (const auto& [field, key] : tagKeys) {
        const std::optional<std::string>& value = this->*field;
        if (!value) {
            continue;
        }
        // With genre "" and tags {genre: Rock, title: A}, the genre key goes and title stays.
        if (value->empty()) {
            tags.erase(key);
        } else {
            tags[key] = *value;
        }
    }
    return tags;
}

nlohmann::json CustomTagEntry::toJson() const {
    nlohmann::json json = nlohmann::json::object();
    for (const FieldName& f : textFields) {
        if (const auto& value = this->*f.field) {
            json[f.member] = *value;
        }
    }
    // Written even when false, because fromJson rejects an object without it.
    json["coverRemoved"] = coverRemoved;
    return json;
}

std::optional<CustomTagEntry> CustomTagEntry::fromJson(const nlohmann::json& json) {
    const auto coverRemoved = JsonReader::boolMember(json, "coverRemoved");
    if (!coverRemoved) {
        return std::nullopt;
    }
    CustomTagEntry entry;
    entry.coverRemoved = *coverRemoved;
    for (const FieldName& f : textFields) {
        auto value = JsonReader::optionalString(json, f.member);
        if (!value.ok) {
            return std::nullopt;
        }
        entry.*f.field = std::move(value.value);
    }
    return entry;
}

} // namespace quarl
