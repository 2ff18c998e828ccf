#pragma once
// LyricsLookup: the rules that turn a track into a lyrics query, a cache key and a chosen record.

#include "PlayerCore/Lyrics/LRCLibRecord.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// The pure rules of the online lyrics lookup: the comparison key of a title or artist, the choice
// among the records the lyrics service returns, and the name its answer is cached under. The cover
// lookup reads `cleanTitle` and `isUnknownArtist` too, with the same meaning.
struct LyricsLookup {
    // Largest accepted difference in seconds between the track's and a record's length when the
    // artist is known; with an unknown artist `pick` allows `unknownArtistTolerance`.
    static constexpr double durationTolerance = 3.0;
    static constexpr double unknownArtistTolerance = 2.0;

    // Lower-cased, without the bracketed parts "(…)", "（…）", "[…]", "【…】", cut before " feat",
    // letters, marks and digits only. May be empty.
    static std::string normalize(std::string_view text);
    // The title trimmed of blanks and tabs, without a leading track number of one to three digits
    // and its separator ("03 - ", "1.", "12、") when something follows it.
    static std::string cleanTitle(std::string_view title);
    // Absent, blank, or exactly one of "未知艺人", "unknown artist", "unknown", "群星" once lower-cased.
    static bool isUnknownArtist(const std::optional<std::string>& artist);

    // The best usable record for the track (timed lyrics, title and artist matching, length within
    // the tolerance), the earliest on equal scores; nothing when none is usable.
    static std::optional<LRCLibRecord> pick(const std::vector<LRCLibRecord>& records, std::string_view title,
                                            const std::optional<std::string>& artist,
                                            std::optional<double> duration);

    // The text `cacheKey` hashes: "<title key>|<artist key or nothing>|<whole seconds or 0>". A length
    // that is not finite counts as absent.
    static std::string cacheKeyText(std::string_view title, const std::optional<std::string>& artist,
                                    std::optional<double> duration);
    // 16 lower-case hexadecimal digits: FNV-1a 64 of `cacheKeyText`.
    static std::string cacheKey(std::string_view title, const std::optional<std::string>& artist,
                                std::optional<double> duration);
};

} // namespace quarl
