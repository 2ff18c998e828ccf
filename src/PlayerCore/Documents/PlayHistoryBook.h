#pragma once
// PlayHistoryBook: the last `limit` different files or streams that began to play, newest first.

#include "PlayerCore/Documents/PlayHistoryItem.h"
#include "PlayerCore/Documents/DocumentTime.h"

#include <vector>

namespace quarl {

// The last `limit` different files or streams that began to play, newest first.
struct PlayHistoryBook {
    static constexpr size_t limit = 100;

    std::vector<PlayHistoryItem> items; // newest first; no two with the same path after `record`

    PlayHistoryBook() = default;
    explicit PlayHistoryBook(std::vector<PlayHistoryItem> items) : items(std::move(items)) {}

    // Puts the URL's entry at the front with this title, artist and time, dropping any earlier
    // entry of the same key, and keeps at most `limit` entries.
    void record(const Url& url, std::string title, std::optional<std::string> artist,
                DocumentTime::TimePoint at);
    // Removes every entry whose path equals `path`.
    void remove(std::string_view path);
    void clear() { items.clear(); }

    // A file URL's path; the absolute text of any other URL.
    static std::string key(const Url& url);

    bool operator==(const PlayHistoryBook&) const = default;

    // {"items":[…]} with the entries in their order.
    nlohmann::ordered_json toJson() const;
    // Nothing when "items" is missing or any entry does not decode.
    static std::optional<PlayHistoryBook> fromJson(const nlohmann::json& json);
};

} // namespace quarl
