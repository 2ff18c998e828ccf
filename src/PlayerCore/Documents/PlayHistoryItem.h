#pragma once
// PlayHistoryItem: one entry of the play history.

#include "PlayerCore/Documents/DocumentTime.h"
#include "PlayerCore/Foundation/Url.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace quarl {

// One entry of the play history: a file or stream that began to play.
struct PlayHistoryItem {
    std::string path;                  // the key: a local file's path, or any other URL's absolute text
    std::string title;                 // title at the time of playing
    std::optional<std::string> artist; // artist at the time of playing
    DocumentTime::TimePoint playedAt;  // when playing began

    PlayHistoryItem(std::string path, std::string title, std::optional<std::string> artist,
                    DocumentTime::TimePoint playedAt);
    // The key of `url` (PlayHistoryBook::key) and the other fields unchanged.
    PlayHistoryItem(const Url& url, std::string title, std::optional<std::string> artist,
                    DocumentTime::TimePoint playedAt);

    const std::string& id() const { return path; }

    // The entry's location: a file URL for an absolute path ("/…" but not "//…"), else the path
    // read as a URL, else a file URL of the path as it stands.
    Url url() const;
    // True for an entry that is not a local file; for a local file, whether something exists there.
    bool fileExists() const;

    // Texts compare with canonically equivalent forms equal, case-sensitively.
    bool operator==(const PlayHistoryItem& other) const;

    // The entry object: "path", "title", "artist" (only when present), "playedAt" (seconds since
    // 2001-01-01 UTC), in that order.
    nlohmann::ordered_json toJson() const;
    // Nothing when "path", "title" or "playedAt" is missing or a member has the wrong type.
    static std::optional<PlayHistoryItem> fromJson(const nlohmann::json& json);
};

} // namespace quarl
