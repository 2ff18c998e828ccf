// PlayHistoryBook: the last `limit` different files or streams that began to play, newest first.
#include "PlayerCore/Documents/PlayHistoryBook.h"

#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Documents/DocumentTime.h"
#include "PlayerCore/Foundation/JsonReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace quarl {

// Keeps the history as a vector whose order is its meaning, with recency given by position and not
// by comparing times. Recording computes the key, drops the older entry through `remove`, inserts
// at the front and trims the tail. The JSON functions keep that order, delegating each entry to
// PlayHistoryItem.
std::string PlayHistoryBook::key(const Url& url) {
    return url.isFileUrl() ? url.path() : url.absoluteString();
}

void PlayHistoryBook::record(const Url& url, std::string title, std::optional<std::string> artist,
                             DocumentTime::TimePoint at) {
    std::string path = key(url);
    remove(path);
    items.insert(items.begin(), PlayHistoryItem(std::move(path), std::move(title), std::move(artist), at));
    // Cuts the whole tail at once, because a book read from a file is not trimmed: 150 loaded
    // entries plus a new one leave 100.
    if (items.size() > limit) {
        items.erase(items.begin() + limit, items.end());
    }
}

void PlayHistoryBook::remove(std::string_view path) {
    // The normalised copy is made before erasing, so `path` may refer to the text of an entry that
    // is about to go.
    const std::string wanted = text::nfc(path);
    std::erase_if(items, [&](const PlayHistoryItem& item) { return text::nfc(item.path) == wanted; });
}

nlohmann::ordered_json PlayHistoryBook::toJson() const {
    nlohmann::ordered_json entries = nlohmann::ordered_json::array();
    for (const PlayHistoryItem& item : items) {
        entries.push_back(item.toJson());
    }
    nlohmann::ordered_json json;
    json["items"] = std::move(entries);
    return json;
}

std::optional<PlayHistoryBook> PlayHistoryBook::fromJson(const nlohmann::json& json) {
    const nlohmann::json* entries = JsonReader::member(json, "items");
    if (!entries || !entries->is_array()) {
        return std::nullopt;
    }
    PlayHistoryBook book;
    book.items.reserve(entries->size());
    for (const nlohmann::json& entry : *entries) {
        auto item = PlayHistoryItem::fromJson(entry);
        if (!item) {
            // One bad entry rejects the whole book, so the loader sets the file aside instead of a
            // later save silently losing that entry.
            return std::nullopt;
        }
        book.items.push_back(std::move(*item));
    }
    return book;
}

} // namespace quarl
