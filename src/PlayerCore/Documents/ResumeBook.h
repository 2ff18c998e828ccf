#pragma once
// ResumeBook: where the user stopped in each file, so the file starts there again.

#include "PlayerCore/Documents/DocumentTime.h"
#include "PlayerCore/Media/MediaKind.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quarl {

// Where the user stopped in each file, so the file starts there again. Short songs, files played
// almost to the end and files barely started are not remembered.
struct ResumeBook {
    struct Entry {
        double position = 0; // seconds from the start
        double duration = 0; // the file's length when the position was recorded
        DocumentTime::TimePoint updatedAt;

        bool operator==(const Entry&) const = default;
    };

    // File key → entry. Keys are held in their canonical composition (NFC), so canonically
    // equivalent spellings of one path find the same entry.
    std::map<std::string, Entry> entries;
    int64_t maxEntries = 2000; // stored in the document and read back

    // "<path>|<size>|<modified>": the size in bytes (-1 unknown) and the modification time in whole
    // seconds since 1970, truncated toward zero (0 unknown). A replaced file gets a new key.
    static std::string key(std::string_view path, std::optional<int64_t> size,
                           std::optional<DocumentTime::TimePoint> modified);

    // Stores, replaces or removes the key's entry by the keeping rules; prunes the oldest entries
    // beyond `maxEntries` after a store. A non-finite or non-positive duration, or a non-finite
    // position, leaves the book unchanged.
    void record(std::string_view key, double position, double duration, MediaKind kind,
                DocumentTime::TimePoint now);

    // The stored position of the key, or nothing.
    std::optional<double> position(std::string_view key) const;

    bool operator==(const ResumeBook&) const = default;

    // {"entries":{key:{"duration","position","updatedAt"}},"maxEntries":n}, times in seconds since
    // 1970. Entries whose numbers are not finite are left out.
    nlohmann::json toJson() const;
    // Nothing when a member is missing or of the wrong type.
    static std::optional<ResumeBook> fromJson(const nlohmann::json& json);
};

} // namespace quarl
