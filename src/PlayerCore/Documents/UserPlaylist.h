#pragma once
// UserPlaylist: one named list of media items the user keeps beside the play queue.

#include "PlayerCore/Documents/DocumentTime.h"
#include "PlayerCore/Media/MediaItem.h"

#include <string>
#include <vector>

namespace quarl {

// One named list of media items the user keeps beside the play queue.
struct UserPlaylist {
    std::string id;                    // upper-case UUID text; never changes
    std::string name;                  // shown to the user
    std::vector<MediaItem> items;      // in the user's order
    DocumentTime::TimePoint createdAt; // whole seconds

    // `createdAt` is rounded down to a whole second.
    UserPlaylist(std::string id, std::string name, std::vector<MediaItem> items,
                 DocumentTime::TimePoint createdAt);

    // The sum of the known durations in seconds (unknown or non-finite ones count nothing).
    double totalDuration() const;

    // Names compare with canonically equivalent forms equal.
    bool operator==(const UserPlaylist& other) const;

    // {"createdAt","id","items","name"}; "createdAt" in seconds since 1970.
    nlohmann::json toJson() const;
    // Nothing when a member is missing or ill-typed, "id" is not a UUID, or an item fails.
    static std::optional<UserPlaylist> fromJson(const nlohmann::json& json);

private:
    struct Decoded {};
    UserPlaylist(Decoded, std::string id, std::string name, std::vector<MediaItem> items,
                 DocumentTime::TimePoint createdAt);
};

} // namespace quarl
