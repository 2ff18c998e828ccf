#pragma once
// CoverLookup: the matching rules of the online cover search and the cache key of a search.

#include "PlayerCore/CoverSearch/CoverQuery.h"
#include "PlayerCore/CoverSearch/ITunesReply.h"
#include "PlayerCore/CoverSearch/MusicBrainzReply.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// The matching rules that decide which search result is the item being played, and the cache key
// that names a search. All pure; texts are UTF-8 and folded keys are in NFC. Titles are cleaned and
// placeholder artists recognised by the lyrics lookup's rules (LyricsLookup).
struct CoverLookup {
    // The largest accepted difference, in seconds, between a candidate's length and the item's.
    static constexpr double durationTolerance = 3;

    // The comparison key of a name or title: Simplified Chinese, half-width, without " - Single",
    // " - EP", bracketed parts and " feat…", lower-cased, letters, marks and numbers only, and a
    // leading "the" dropped from keys longer than 6 characters.
    static std::string fold(std::string_view text);

    static std::vector<std::string> artistNames(const std::optional<std::vector<MBArtistCredit>>& credits);
    static bool artistMatches(const std::vector<std::string>& names, std::string_view artist);
    static bool albumMatches(std::string_view x, std::string_view y);
    static bool isOtherVersion(std::string_view candidate, std::string_view reference);
    static int score(const std::optional<std::string>& primaryType,
                     const std::optional<std::vector<std::string>>& secondaryTypes);
    static std::string stripEdition(std::string_view title);
    static std::string largeArtwork(std::string_view address);
    static std::vector<std::string> iTunesCountries(const CoverQuery& query);

    static std::vector<std::string> pickReleaseGroups(const std::vector<MBReleaseGroup>& groups,
                                                      const CoverQuery& query);
    static std::vector<std::string> pickFromRecordings(const std::vector<MBRecording>& recordings,
                                                       const CoverQuery& query);
    static std::optional<ITunesTrack> pickITunes(const std::vector<ITunesTrack>& tracks,
                                                 const CoverQuery& query);

    // The text the cache key hashes: "album|<artist>|<album>" or "track|<artist>|<title>|<seconds>".
    // A duration that is not finite or does not fit a 64-bit integer counts as absent.
    static std::string cacheKeyText(const CoverQuery& query);
    // 16 lower-case hexadecimal digits: FNV-1a 64 of `cacheKeyText`.
    static std::string cacheKey(const CoverQuery& query);
};

} // namespace quarl
