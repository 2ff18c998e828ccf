// LyricsLookup: the rules that turn a track into a lyrics query, a cache key and a chosen record.
#include "PlayerCore/Lyrics/LyricsLookup.h"

#include "PlayerCore/Foundation/AsciiText.h"
#include "PlayerCore/Foundation/BracketedText.h"
#include "PlayerCore/Foundation/Fnv1a64.h"
#include "PlayerCore/Foundation/UnicodeText.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace quarl {

namespace {

// Compares songs by reduced text keys, so that spelling, brackets and punctuation do not keep a
// track and a lyrics record apart. `cleanTitle` strips a track number and `normalize` makes the
// key; `pick` filters and scores records with these keys, and `cacheKeyText` joins them for
// `cacheKey` to hash. Matching and caching therefore share one notion of sameness: a change to
// either helper also changes the cache keys. No function keeps state between calls.
constexpr std::array<text::BracketPair, 4> bracketPairs{
    {{"(", ")"}, {"（", "）"}, {"[", "]"}, {"【", "】"}}};

// Whole seconds, halves away from zero; 0 for a length that is absent or not finite.
long long wholeSeconds(std::optional<double> duration) {
    // NaN and infinity have no integer value, so converting them below would be undefined.
    if (!duration || !std::isfinite(*duration)) {
        return 0;
    }
    const double rounded = std::round(*duration);
    // Far beyond any track; clamped so that the conversion stays defined.
    constexpr double limit = 9.0e15;
    return static_cast<long long>(std::clamp(rounded, -limit, limit));
}

} // namespace

std::string LyricsLookup::normalize(std::string_view input) {
    // Brackets go first, so "(feat. X)" vanishes whole and text after it survives. "Hello, World
    // (Live) feat. X" ends as "helloworld".
    std::string s = text::withoutBracketed(text::lowercased(input), bracketPairs);
    if (const size_t feat = s.find(" feat"); feat != std::string::npos) {
        s.erase(feat);
    }
    std::u32string kept;
    for (char32_t c : text::toUtf32(s)) {
        if (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) {
            kept.push_back(c);
        }
    }
    return text::fromUtf32(kept);
}

std::string LyricsLookup::cleanTitle(std::string_view title) {
    static const text::Regex trackNumber(R"(^\d{1,3}\s*[.\-_ 、]\s*)");
    std::string trimmed = text::trimSpaces(title);
    // "03 - Song" gives "Song", while "1999 Song" stays whole because a fourth digit follows where
    // a separator must stand. A title that is nothing but number and separator, such as "1.", is
    // kept rather than emptied.
    if (const auto match = trackNumber.firstMatch(trimmed); match && match->end < trimmed.size()) {
        return trimmed.substr(match->end);
    }
    return trimmed;
}

bool LyricsLookup::isUnknownArtist(const std::optional<std::string>& artist) {
    // Absence answers true here, so callers may dereference the artist once this function has
    // returned false.
    if (!artist || text::trimSpaces(*artist).empty()) {
        return true;
    }
    const std::string lower = text::lowercased(*artist);
    return lower == "未知艺人" || lower == "unknown artist" || lower == "unknown" || lower == "群星";
}

std::optional<LRCLibRecord> LyricsLookup::pick(const std::vector<LRCLibRecord>& records, std::string_view title,
                                               const std::optional<std::string>& artist,
                                               std::optional<double> duration) {
    const std::string titleKey = normalize(cleanTitle(title));
    if (titleKey.empty()) {
        return std::nullopt;
    }
    const bool unknownArtist = isUnknownArtist(artist);
    const std::string artistKey = unknownArtist ? std::string() : normalize(*artist);
    const double tolerance = unknownArtist ? unknownArtistTolerance : durationTolerance;
    // False for NaN as well as for zero and negative lengths; a known artist is then matched on
    // the texts alone.
    const bool hasDuration = duration && *duration > 0;

    std::optional<LRCLibRecord> held;
    double heldScore = 0;
    for (const LRCLibRecord& record : records) {
        if (record.instrumental.value_or(false)) {
            continue;
        }
        if (!record.syncedLyrics || !text::contains(*record.syncedLyrics, "[")) {
            continue;
        }
        const std::string recordTitle = normalize(record.trackName.value_or(""));
        if (recordTitle.empty()) {
            continue;
        }
        const bool sameTitle = recordTitle == titleKey;
        if (!sameTitle && !text::contains(recordTitle, titleKey) && !text::contains(titleKey, recordTitle)) {
            continue;
        }
        if (unknownArtist) {
            // Without an artist only the length can tell one song of this title from another.
            if (!hasDuration) {
                continue;
            }
        } else {
            const std::string recordArtist = normalize(record.artistName.value_or(""));
            if (recordArtist.empty()) {
                continue;
            }
            // Containment either way lets "queen" match "queendavidbowie", whichever side has the
            // longer credit.
            if (!text::contains(recordArtist, artistKey) && !text::contains(artistKey, recordArtist)) {
                continue;
            }
        }
        double distance = 0;
        if (hasDuration) {
            if (!record.duration || !(*record.duration > 0)) {
                continue;
            }
            distance = std::abs(*record.duration - *duration);
            // Written as a negation so that a NaN distance, as from two infinite lengths, is
            // rejected too.
            if (!(distance <= tolerance)) {
                continue;
            }
        }
        // An inexact title costs half a second: 0.2 s off scores 0.7 and still beats an exact
        // title 1.0 s off.
        const double score = sameTitle ? distance : distance + 0.5;
        if (!held || score < heldScore) {
            held = record;
            heldScore = score;
        }
    }
    return held;
}

std::string LyricsLookup::cacheKeyText(std::string_view title, const std::optional<std::string>& artist,
                                       std::optional<double> duration) {
    std::string text = normalize(cleanTitle(title));
    // `normalize` keeps no punctuation or symbols, so "|" cannot occur inside a key and the three
    // fields stay distinct. "03 - Hello" by "Unknown Artist" at 200.5 s gives "hello||201".
    text += '|';
    if (!isUnknownArtist(artist)) {
        text += normalize(*artist);
    }
    text += '|';
    text += std::to_string(wholeSeconds(duration));
    return text;
}

std::string LyricsLookup::cacheKey(std::string_view title, const std::optional<std::string>& artist,
                                   std::optional<double> duration) {
    return fnv1a64Hex(cacheKeyText(title, artist, duration));
}

} // namespace quarl
