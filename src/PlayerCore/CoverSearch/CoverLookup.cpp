// CoverLookup: the matching rules of the online cover search and the cache key of a search.
#include "PlayerCore/CoverSearch/CoverLookup.h"

#include "PlayerCore/Foundation/AsciiText.h"
#include "PlayerCore/Foundation/BracketedText.h"
#include "PlayerCore/Foundation/Fnv1a64.h"
#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Lyrics/LyricsLookup.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace quarl {

namespace {

// The brackets of an edition note ("(Deluxe)", "[2019 Remaster]"); "【…】" belongs to the title.
constexpr std::array<text::BracketPair, 3> editionPairs{{{"(", ")"}, {"（", "）"}, {"[", "]"}}};

// Looked for as plain substrings of lower-cased text, so Latin entries must be lower-case. The
// closing bracket in "mix)" limits it to the end of a note: "(Radio Mix)" has it, "Mixtape" does
// not. Both bracket widths are listed for "版" because the text is not folded first.
constexpr std::array<std::string_view, 19> versionKeywords{
    "live", "remix", "mix)",   "demo",   "acoustic", "instrumental", "karaoke", "inst.", "cover",   "伴奏",
    "现场", "現場",  "演唱会", "演唱會", "钢琴",     "鋼琴",         "版)",     "版）",  "remaster"};

// `part` must not be empty, or the loop would never end. After a cut the search resumes at the
// same position, where the following text has moved up.
void removeAll(std::string& text, std::string_view part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) {
        text.erase(at, part.size());
    }
}

// One transliterator per thread: ICU transliterators keep no state between calls, but they are
// not documented as safe to share between threads.
std::string transliterate(const char* id, const std::string& text) {
    thread_local std::map<std::string, std::unique_ptr<icu::Transliterator>> cache;
    auto& slot = cache[id];
    if (!slot) {
        UErrorCode status = U_ZERO_ERROR;
        slot.reset(
            icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
        if (U_FAILURE(status)) {
            // An empty slot makes the next call on this thread try to create it again; until then
            // the text passes through unconverted.
            slot.reset();
            return text;
        }
    }
    icu::UnicodeString value = icu::UnicodeString::fromUTF8(text);
    slot->transliterate(value);
    std::string out;
    value.toUTF8String(out);
    return out.empty() ? text : out;
}

// Only the player's title is cleaned before folding; the titles of search results are folded as
// they come.
std::string titleKey(const CoverQuery& query) {
    return CoverLookup::fold(LyricsLookup::cleanTitle(query.title));
}

// An absent list and an empty one mean the same here.
bool noSecondaryTypes(const std::optional<std::vector<std::string>>& types) {
    return !types || types->empty();
}

} // namespace

std::string CoverLookup::fold(std::string_view input) {
    std::string s = transliterate("Hant-Hans", std::string(input));
    s = transliterate("Fullwidth-Halfwidth", s);
    // These removals are case-sensitive and need the spaces and the hyphen, so they must come
    // before `normalize`, which drops both and lower-cases. They follow the width conversion so
    // that full-width spellings are caught too.
    removeAll(s, " - Single");
    removeAll(s, " - EP");
    // Then the lyrics lookup's key: lower-cased, brackets and " feat…" dropped, letters, marks and
    // numbers only.
    std::string result = text::nfc(LyricsLookup::normalize(s));
    // Spaces are gone by now, so any key that begins with these letters is cut, alike on both
    // sides of a comparison. "thecure" has 7 characters and becomes "cure"; "thewho" has 6 and
    // stays, which keeps short names from shrinking to very little.
    if (text::startsWith(result, "the") && text::graphemeCount(result) > 6) {
        result.erase(0, 3);
    }
    return result;
}

// Gathers every spelling an artist may go by: all credits joined, then each credited name, the
// artist's own name and its aliases. The result is already folded, as `artistMatches` expects, and
// may hold duplicates.
std::vector<std::string> CoverLookup::artistNames(const std::optional<std::vector<MBArtistCredit>>& credits) {
    std::vector<std::string> raw;
    if (!credits) {
        return raw;
    }
    std::string joined;
    for (size_t i = 0; i < credits->size(); ++i) {
        joined += (i ? " " : "") + (*credits)[i].name;
    }
    // The joined form serves items that name all artists in one text: credits "Ann" and "Bob" give
    // "annbob", and so does a player's "Ann, Bob".
    raw.push_back(joined);
    for (const MBArtistCredit& credit : *credits) {
        raw.push_back(credit.name);
        if (credit.artist) {
            raw.push_back(credit.artist->name);
            for (const auto& alias :
                 credit.artist->aliases.value_or(std::vector<MBArtistCredit::Artist::Alias>{})) {
                raw.push_back(alias.name);
            }
        }
    }
    std::vector<std::string> names;
    for (const std::string& name : raw) {
        if (std::string folded = fold(name); !folded.empty()) {
            names.push_back(std::move(folded));
        }
    }
    return names;
}

// `names` must be folded already, while `artist` is folded here. An artist that folds to nothing
// matches no name.
bool CoverLookup::artistMatches(const std::vector<std::string>& names, std::string_view artist) {
    const std::string a = fold(artist);
    if (a.empty()) {
        return false;
    }
    const size_t aLength = text::graphemeCount(a);
    for (const std::string& n : names) {
        if (n == a) {
            return true;
        }
        // A prefix in either direction is enough, so "ann" matches "annbob" when one side lists a
        // guest the other omits. Keys of one character must be equal, since as a prefix they would
        // match far too much.
        if (aLength >= 2 && text::graphemeCount(n) >= 2 && (text::startsWith(n, a) || text::startsWith(a, n))) {
            return true;
        }
    }
    return false;
}

// Two titles that both fold to nothing do not match, because empty keys say nothing about the
// album.
bool CoverLookup::albumMatches(std::string_view x, std::string_view y) {
    const std::string fx = fold(x);
    return !fx.empty() && fx == fold(y);
}

// Works on the raw titles, since folding drops the brackets where such notes usually stand. The
// test is one-sided: "Song (Live)" is another version of "Song", but not the reverse, and a
// keyword found in both titles does not count.
bool CoverLookup::isOtherVersion(std::string_view candidate, std::string_view reference) {
    const std::string c = text::lowercased(candidate);
    const std::string r = text::lowercased(reference);
    return std::any_of(versionKeywords.begin(), versionKeywords.end(), [&](std::string_view keyword) {
        return text::contains(c, keyword) && !text::contains(r, keyword);
    });
}

// Ranges from 0 to 5. A plain album gets 5; an album with a secondary type such as "Live" gets 3,
// level with a plain single; an absent or other primary type adds nothing.
int CoverLookup::score(const std::optional<std::string>& primaryType,
                       const std::optional<std::vector<std::string>>& secondaryTypes) {
    int base = 0;
    if (primaryType == "Album") {
        base = 3;
    } else if (primaryType == "EP" || primaryType == "Single") {
        base = 1;
    }
    return base + (noSecondaryTypes(secondaryTypes) ? 2 : 0);
}

std::string CoverLookup::stripEdition(std::string_view title) {
    return text::withoutBracketed(std::string(title), editionPairs);
}

std::string CoverLookup::largeArtwork(std::string_view address) {
    std::string result(address);
    constexpr std::string_view small = "100x100bb";
    constexpr std::string_view large = "10000x10000bb";
    for (size_t at = result.find(small); at != std::string::npos;
         at = result.find(small, at + large.size())) {
        // The search goes on behind the inserted text. An address without the small size comes
        // back unchanged.
        result.replace(at, small.size(), large);
    }
    return result;
}

std::vector<std::string> CoverLookup::iTunesCountries(const CoverQuery& query) {
    const std::u32string scalars = text::toUtf32(query.title + query.artist.value_or(""));
    const auto any = [&](auto test) { return std::any_of(scalars.begin(), scalars.end(), test); };
    // Kana must be tested before Han characters: Japanese text usually mixes both, and "桜の歌" would
    // otherwise be sent to the Chinese-language stores. One matching character in the title or
    // artist decides.
    if (any([](char32_t c) { return c >= 0x3040 && c <= 0x30FF; })) {
        return {"jp", "us"};
    }
    if (any([](char32_t c) { return c >= 0xAC00 && c <= 0xD7AF; })) {
        return {"kr", "us"};
    }
    if (any([](char32_t c) { return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF); })) {
        return {"tw", "hk", "cn"};
    }
    return {"us", "gb"};
}

// Needs a usable album name; without one the result is empty, and `pickFromRecordings` is the rule
// that can still work.
std::vector<std::string> CoverLookup::pickReleaseGroups(const std::vector<MBReleaseGroup>& groups,
                                                        const CoverQuery& query) {
    if (!query.isSearchable() || !query.hasAlbum()) {
        return {};
    }
    const std::string& album = *query.album;
    const std::string artist = query.artist.value_or("");
    std::vector<std::pair<int, const MBReleaseGroup*>> kept;
    for (const MBReleaseGroup& group : groups) {
        if (albumMatches(group.title, album) && artistMatches(artistNames(group.artistCredit), artist) &&
            !isOtherVersion(group.title, album)) {
            // The pointers refer to elements of `groups`, which is not changed while they are in
            // use.
            kept.emplace_back(score(group.primaryType, group.secondaryTypes), &group);
        }
    }
    // Stable, so groups of equal score keep the order of the search answer.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> ids;
    for (const auto& entry : kept) {
        ids.push_back(entry.second->id);
    }
    return ids;
}

// Each recording that fits the item votes for the release groups of its releases. The groups are
// then ordered by kind and, within the same score, by votes.
std::vector<std::string> CoverLookup::pickFromRecordings(const std::vector<MBRecording>& recordings,
                                                         const CoverQuery& query) {
    if (!query.isSearchable()) {
        return {};
    }
    const std::string title = titleKey(query);
    const std::string artist = query.artist.value_or("");
    const bool hasAlbum = query.hasAlbum();
    // Zero stands for an unknown duration here.
    const double duration = query.duration.value_or(0);
    struct Tally {
        std::string id;
        int hits = 0;
        int score = 0;
    };
    std::vector<Tally> tally; // in order of first entry
    for (const MBRecording& recording : recordings) {
        // The folded titles can be equal for "Song" and "Song (Live)", so the raw titles are
        // compared for version words as well.
        if (fold(recording.title) != title || isOtherVersion(recording.title, query.title) ||
            !artistMatches(artistNames(recording.artistCredit), artist)) {
            continue;
        }
        // With both lengths known they must agree: 203000 ms against 200 s differs by exactly 3
        // and passes, 203500 ms does not. With either unknown, only an album name can confirm the
        // item, so a query without one skips the recording.
        if (duration > 0 && recording.length) {
            if (std::abs(static_cast<double>(*recording.length) / 1000 - duration) > durationTolerance) {
                continue;
            }
        } else if (!hasAlbum) {
            continue;
        }
        if (!recording.releases || recording.releases->empty()) {
            continue;
        }
        for (const MBRelease& release : *recording.releases) {
            if (!release.releaseGroup) {
                continue;
            }
            const MBReleaseGroupRef& group = *release.releaseGroup;
            bool counts = false;
            if (hasAlbum) {
                // Either title will do, as a release may be named differently from its group.
                // Status and type are not asked for, since the album name already identifies it.
                counts = albumMatches(release.title, *query.album) ||
                         albumMatches(group.title.value_or(""), *query.album);
            } else {
                // Without an album name nothing ties the item to one release, so only official,
                // plain albums, singles and EPs count.
                counts = release.status == "Official" && noSecondaryTypes(group.secondaryTypes) &&
                         (group.primaryType == "Album" || group.primaryType == "Single" ||
                          group.primaryType == "EP") &&
                         !isOtherVersion(release.title, query.title);
            }
            if (!counts) {
                continue;
            }
            auto entry =
                std::find_if(tally.begin(), tally.end(), [&](const Tally& t) { return t.id == group.id; });
            if (entry == tally.end()) {
                tally.push_back({group.id, 1, score(group.primaryType, group.secondaryTypes)});
            } else {
                // Counts releases, not recordings: two releases of one group under the same
                // recording give two hits.
                ++entry->hits;
            }
        }
    }
    // Kind outranks votes: a group of score 5 with one hit precedes one of score 3 with ten. Full
    // ties keep the order of first entry.
    std::stable_sort(tally.begin(), tally.end(), [](const Tally& a, const Tally& b) {
        return a.score != b.score ? a.score > b.score : a.hits > b.hits;
    });
    std::vector<std::string> ids;
    for (const Tally& t : tally) {
        ids.push_back(t.id);
    }
    return ids;
}

// Filters the tracks and returns the one of lowest cost, where cost is the length difference in
// seconds plus a small penalty for a differing album name.
std::optional<ITunesTrack> CoverLookup::pickITunes(const std::vector<ITunesTrack>& tracks,
                                                   const CoverQuery& query) {
    if (!query.isSearchable()) {
        return std::nullopt;
    }
    const std::string title = titleKey(query);
    const std::string artist = query.artist.value_or("");
    const bool hasAlbum = query.hasAlbum();
    const double duration = query.duration.value_or(0);
    std::optional<ITunesTrack> best;
    double bestCost = 0;
    for (const ITunesTrack& track : tracks) {
        if (!track.trackName || fold(*track.trackName) != title ||
            isOtherVersion(*track.trackName, query.title)) {
            continue;
        }
        std::vector<std::string> names;
        // The item may name the track's artist or the album's, so either can match.
        for (const auto& name : {track.artistName, track.collectionArtistName}) {
            if (std::string folded = fold(name.value_or("")); !folded.empty()) {
                names.push_back(std::move(folded));
            }
        }
        if (!artistMatches(names, artist) || !track.artworkUrl100) {
            continue;
        }
        // When either length is unknown the difference counts as 0, which only the branch with an
        // album accepts.
        const bool timed = duration > 0 && track.trackTimeMillis;
        const double delta =
            timed ? std::abs(static_cast<double>(*track.trackTimeMillis) / 1000 - duration) : 0;
        const std::string collection = track.collectionName.value_or("");
        double cost = 0;
        if (hasAlbum) {
            if (!albumMatches(stripEdition(collection), stripEdition(*query.album)) || delta > 3) {
                continue;
            }
            // Names that match without edition notes but differ in their full keys cost half a
            // second more: a difference of 1 s becomes 1.5 and loses to an equal name at 1.2.
            cost = delta + (fold(collection) != fold(*query.album) ? 0.5 : 0);
        } else {
            // With no album to confirm the match, the length must be known and the limit is
            // tighter, 2 s instead of 3.
            if (!timed || delta > 2 || isOtherVersion(collection, query.title)) {
                continue;
            }
            cost = delta;
            // An album made only of signs, such as "!!!", folds to nothing and cannot be compared.
            // Tracks whose collection also folds to nothing are then preferred by half a second.
            if (query.album && fold(*query.album).empty() && !fold(collection).empty()) {
                cost += 0.5;
            }
        }
        // Strictly less, so the earlier track wins a tie.
        if (!best || cost < bestCost) {
            best = track;
            bestCost = cost;
        }
    }
    return best;
}

std::string CoverLookup::cacheKeyText(const CoverQuery& query) {
    const std::string artist = fold(query.artist.value_or(""));
    if (query.album) {
        // Title and duration stay out of this key, so all tracks with the same artist and album
        // share one entry. An album that folds to nothing falls through to the track form.
        if (std::string album = fold(*query.album); !album.empty()) {
            return "album|" + artist + "|" + album;
        }
    }
    long long seconds = 0;
    if (query.duration && std::isfinite(*query.duration)) {
        const double rounded = std::round(*query.duration);
        // Only values that fit a 64-bit integer: the conversion of any other is undefined.
        if (rounded >= -9.2e18 && rounded <= 9.2e18) {
            seconds = static_cast<long long>(rounded);
        }
    }
    // Folded parts hold no "|", so the fields cannot run together. A duration of 215.5 gives 216
    // and an absent one 0. Any change to this text or to `fold` changes the keys.
    return "track|" + artist + "|" + titleKey(query) + "|" + std::to_string(seconds);
}

std::string CoverLookup::cacheKey(const CoverQuery& query) {
    return fnv1a64Hex(cacheKeyText(query));
}

} // namespace quarl
