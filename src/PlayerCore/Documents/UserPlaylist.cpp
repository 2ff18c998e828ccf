// UserPlaylist: one named list of media items the user keeps beside the play queue.
#include "PlayerCore/Documents/UserPlaylist.h"

#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Foundation/Uuid.h"
#include "PlayerCore/Documents/DocumentTime.h"
#include "PlayerCore/Foundation/JsonReader.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace quarl {

// Builds, compares and serializes a playlist. New playlists come through this constructor, which
// floors the creation time to a whole second, also before 1970: half a second before the epoch
// becomes -1, not 0. Decoded ones go through the private constructor chosen by its tag, which
// leaves the time alone. Reading checks the members first, then the items, and yields either a
// complete playlist or nothing.
UserPlaylist::UserPlaylist(std::string id, std::string name, std::vector<MediaItem> items,
                           DocumentTime::TimePoint createdAt)
    : id(std::move(id)), name(std::move(name)), items(std::move(items)),
      createdAt(std::chrono::floor<std::chrono::seconds>(createdAt)) {}

// A stored time is taken as it stands.
UserPlaylist::UserPlaylist(Decoded, std::string id, std::string name, std::vector<MediaItem> items,
                           DocumentTime::TimePoint createdAt)
    : id(std::move(id)), name(std::move(name)), items(std::move(items)), createdAt(createdAt) {}

double UserPlaylist::totalDuration() const {
    double total = 0;
    for (const MediaItem& item : items) {
        // Items of unknown length are skipped, so the sum is a lower bound when some are missing:
        // 200, unknown and 100 give 300. A single NaN would otherwise spoil the total.
        if (item.duration && std::isfinite(*item.duration)) {
            total += *item.duration;
        }
    }
    return total;
}

bool UserPlaylist::operator==(const UserPlaylist& other) const {
    // The id compares byte for byte, so it relies on both sides being upper-case; only the name
    // tolerates different Unicode compositions. Items must match in order as well as content.
    return id == other.id && createdAt == other.createdAt && text::canonicallyEqual(name, other.name) &&
           items == other.items;
}

nlohmann::json UserPlaylist::toJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const MediaItem& item : items) {
        list.push_back(nlohmann::json(item));
    }
    // Each inner pair starts with a string, which makes nlohmann::json build an object from this
    // list instead of an array.
    return {{"createdAt", DocumentTime::secondsSince1970(createdAt)},
            {"id", id},
            {"items", std::move(list)},
            {"name", name}};
}

std::optional<UserPlaylist> UserPlaylist::fromJson(const nlohmann::json& json) {
    auto id = JsonReader::stringMember(json, "id");
    auto name = JsonReader::stringMember(json, "name");
    const nlohmann::json* list = JsonReader::member(json, "items");
    const auto createdAt = JsonReader::numberMember(json, "createdAt");
    // The order of the tests guards the dereferences: the id is checked for presence before its
    // UUID form, the list for null before its type.
    if (!id || !isUuidText(*id) || !name || !list || !list->is_array() || !createdAt) {
        return std::nullopt;
    }
    std::vector<MediaItem> items;
    items.reserve(list->size());
    for (const nlohmann::json& element : *list) {
        auto item = MediaItem::fromJson(element);
        if (!item) {
            // One undecodable item rejects the playlist, so a list is never returned with entries
            // silently gone.
            return std::nullopt;
        }
        items.push_back(std::move(*item));
    }
    // Upper-casing lets an id written in lower case equal the same id elsewhere. The tag keeps a
    // stored time such as 12.7 from being floored to 12.
    return UserPlaylist(Decoded{}, text::uppercased(*id), std::move(*name), std::move(items),
                        DocumentTime::fromSecondsSince1970(*createdAt));
}

} // namespace quarl
