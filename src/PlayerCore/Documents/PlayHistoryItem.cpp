// PlayHistoryItem: one entry of the play history.
#include "PlayerCore/Documents/PlayHistoryItem.h"

#include "PlayerCore/Documents/PlayHistoryBook.h"
#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Documents/DocumentTime.h"
#include "PlayerCore/Foundation/JsonReader.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace quarl {

// Holds one played file or stream under a single text key and turns it back into a location when
// asked. Building from a URL goes through PlayHistoryBook::key, so such an entry has the same key
// that `record` uses to find duplicates. `url` reverses that key, `fileExists` relies on `url`,
// and the JSON pair stores the key as it stands.
PlayHistoryItem::PlayHistoryItem(std::string path, std::string title, std::optional<std::string> artist,
                                 DocumentTime::TimePoint playedAt)
    : path(std::move(path)), title(std::move(title)), artist(std::move(artist)), playedAt(playedAt) {}

PlayHistoryItem::PlayHistoryItem(const Url& url, std::string title, std::optional<std::string> artist,
                                 DocumentTime::TimePoint playedAt)
    : PlayHistoryItem(PlayHistoryBook::key(url), std::move(title), std::move(artist), playedAt) {}

Url PlayHistoryItem::url() const {
    // Absolute paths are taken first so that characters with a meaning in URLs, as in
    // "/music/a#1.mp3", stay part of the file name. A text starting with "//" goes to the URL
    // parser instead.
    if (path.starts_with('/') && !path.starts_with("//")) {
        return Url::fromFilePath(path);
    }
    if (auto parsed = Url::parseReference(path)) {
        return *parsed;
    }
    return Url::fromFilePath(path);
}

bool PlayHistoryItem::fileExists() const {
    const Url location = url();
    if (!location.isFileUrl()) {
        return true;
    }
    // With the error code, a failed lookup, such as in a folder that cannot be searched, gives
    // false instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(location.path(), ec);
}

bool PlayHistoryItem::operator==(const PlayHistoryItem& other) const {
    // Both artists must be present or both absent before the last test, which makes dereferencing
    // `other.artist` valid there.
    return playedAt == other.playedAt && text::canonicallyEqual(path, other.path) &&
           text::canonicallyEqual(title, other.title) && artist.has_value() == other.artist.has_value() &&
           (!artist || text::canonicallyEqual(*artist, *other.artist));
}

nlohmann::ordered_json PlayHistoryItem::toJson() const {
    nlohmann::ordered_json json;
    json["path"] = path;
    json["title"] = title;
    if (artist) {
        json["artist"] = *artist;
    }
    json["playedAt"] = DocumentTime::secondsSince2001(playedAt);
    return json;
}

std::optional<PlayHistoryItem> PlayHistoryItem::fromJson(const nlohmann::json& json) {
    auto path = JsonReader::stringMember(json, "path");
    auto title = JsonReader::stringMember(json, "title");
    auto artist = JsonReader::optionalString(json, "artist");
    const auto playedAt = JsonReader::numberMember(json, "playedAt");
    // The artist is judged by `ok` and not by its value, since an entry without one is valid.
    if (!path || !title || !artist.ok || !playedAt) {
        return std::nullopt;
    }
    return PlayHistoryItem(std::move(*path), std::move(*title), std::move(artist.value),
                           DocumentTime::fromSecondsSince2001(*playedAt));
}

} // namespace quarl
