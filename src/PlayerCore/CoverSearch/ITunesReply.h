#pragma once
// ITunesReply: the decoded answer of the iTunes Search service.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// One song result; every field is optional and named after its JSON key.
struct ITunesTrack {
    std::optional<std::string> trackName;
    std::optional<std::string> artistName;
    std::optional<std::string> collectionName;
    std::optional<std::string> collectionArtistName;
    std::optional<int64_t> trackTimeMillis;
    std::optional<std::string> artworkUrl100;
    std::optional<int64_t> collectionId;
    bool operator==(const ITunesTrack&) const = default;
};

struct ITunesSearch {
    std::optional<std::vector<ITunesTrack>> results;

    // Strict as the MusicBrainz answers: a listed member of another type fails the whole answer.
    static std::optional<ITunesSearch> decode(std::string_view body);
};

} // namespace quarl
