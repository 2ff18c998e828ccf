#pragma once
// LRCLibRecord: one record of the LRCLIB lyrics service.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// One record of the LRCLIB lyrics service. Only the timed lyrics are read of its answer.
struct LRCLibRecord {
    int64_t id = 0;
    std::optional<std::string> trackName;
    std::optional<std::string> artistName;
    std::optional<std::string> albumName;
    std::optional<double> duration; // seconds
    std::optional<bool> instrumental;
    std::optional<std::string> syncedLyrics; // LRC text with time tags

    bool operator==(const LRCLibRecord&) const = default;

    // A record object: "id" must be an integer; the other members may be missing or null, and
    // other members are ignored. Nothing when "id" is missing or a member has the wrong type.
    static std::optional<LRCLibRecord> fromJson(const nlohmann::json& json);
    // The answer of the "get" endpoint: one record object.
    static std::optional<LRCLibRecord> decode(std::string_view body);
    // The answer of the "search" endpoint: an array of records; nothing when any record fails.
    static std::optional<std::vector<LRCLibRecord>> decodeArray(std::string_view body);
};

} // namespace quarl
