// Tests of LyricsLookup: title cleaning, normalisation, the record choice and the cache key.
#include "PlayerCore/Lyrics/LyricsLookup.h"

#include "PlayerCore/Foundation/Fnv1a64.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using quarl::LRCLibRecord;
using quarl::LyricsLookup;

namespace {

using Text = std::optional<std::string>;

// Checks how a track is matched to one of several lyrics records and how its cache key is built.
// Titles are first cleaned of track numbers, then normalised to bare lower-case text, and both the
// choice and the key rest on that form. The pick tests build records through this helper, whose
// defaults are usable synced lyrics that are not instrumental, so that a case states only what
// makes its record different. They compare ids through pickedId, and the key tests check the
// readable text before its hash.
LRCLibRecord record(int64_t id, std::string title, Text artist, std::optional<double> duration,
                    Text lyrics = std::string("[00:01.00]line"), std::optional<bool> instrumental = false) {
    return LRCLibRecord{id, std::move(title), std::move(artist), std::nullopt, duration, instrumental,
                        std::move(lyrics)};
}

// Reduces the chosen record to its id, so that a test can tell which of several similar records
// won; a missing value means that none was accepted.
std::optional<int64_t> pickedId(const std::vector<LRCLibRecord>& records, std::string_view title, Text artist,
                                std::optional<double> duration) {
    const auto found = LyricsLookup::pick(records, title, artist, duration);
    return found ? std::optional(found->id) : std::nullopt;
}

// A leading number goes only when it looks like a track number with a separator and a title after
// it. 1999 has no separator, 01. would leave nothing, and the four digits of 2024. Song are kept
// as part of the title.
TEST(LyricsLookup, CleansTitles) {
    const std::pair<const char*, const char*> cases[] = {
        {"  07 - Intro  ", "Intro"}, {"1999", "1999"},          {"01.", "01."},
        {"12、晴天", "晴天"},        {"2024. Song", "2024. Song"}, {"\t03_Blue Sky", "Blue Sky"},
        {"1.Intro", "Intro"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(LyricsLookup::cleanTitle(input), expected) << input;
    }
}

// Closed bracket groups go with their contents, full-width ones included, and the text from a
// guest marker onwards is cut. An unclosed bracket is dropped as mere punctuation, so its words
// stay: Song (Live gives songlive. The marker counts only at the start of a word, which keeps
// Defeat whole but cuts The feather to the.
TEST(LyricsLookup, Normalizes) {
    const std::pair<const char*, const char*> cases[] = {
        {"Song (Live) [Remix] feat. X", "song"}, {"晴天（Live版）", "晴天"}, {"Song (Live", "songlive"},
        {"Song Featuring X", "song"},            {"Defeat", "defeat"},       {"The feather", "the"},
        {"!!!", ""},                             {"A【注】B", "ab"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(LyricsLookup::normalize(input), expected) << input;
    }
}

TEST(LyricsLookup, RecognisesPlaceholderArtists) {
    for (const Text& artist : {Text(), Text("  "), Text("Unknown"), Text("群星"), Text("未知艺人"),
                               Text("UNKNOWN ARTIST")}) {
        EXPECT_TRUE(LyricsLookup::isUnknownArtist(artist)) << artist.value_or("<none>");
    }
    // Names are compared without trimming, so a leading blank makes this an ordinary artist,
    // although a name of blanks alone counts as unknown.
    EXPECT_FALSE(LyricsLookup::isUnknownArtist(std::string(" unknown")));
    EXPECT_FALSE(LyricsLookup::isUnknownArtist(std::string("Nova")));
}

TEST(LyricsLookup, PickRefusesUnusableRecords) {
    EXPECT_EQ(pickedId({}, "Song", std::string("Nova"), 200), std::nullopt);
    // Both titles normalise to empty text, and two empty titles must not count as equal, or titles
    // made of punctuation would match one another.
    EXPECT_EQ(pickedId({record(1, "!!!", std::string("Nova"), 200)}, "!!!", std::string("Nova"), 200), std::nullopt);
    // Each record differs from a match in the one respect noted beside it, so accepting any of
    // them would show that its check is gone.
    const std::vector<LRCLibRecord> unusable{
        record(1, "Song", std::string("Nova"), 200, std::string("[00:01]x"), true), // instrumental
        record(2, "Song", std::string("Nova"), 200, std::nullopt),                 // no synced lyrics
        record(3, "Song", std::string("Nova"), 200, std::string("plain words")),   // no time tag
        record(4, "Other", std::string("Nova"), 200),                              // another title
        record(5, "Song", std::string("Mia"), 200),                                // another artist
        record(6, "Song", std::nullopt, 200),                                      // no artist
        record(7, "Song", std::string("Nova"), std::nullopt),                      // no length
    };
    EXPECT_EQ(pickedId(unusable, "Song", std::string("Nova"), 200), std::nullopt);
    // An unknown artist needs a length to match on.
    const std::vector<LRCLibRecord> one{record(1, "Song", std::string("Nova"), 200)};
    EXPECT_EQ(pickedId(one, "Song", std::nullopt, std::nullopt), std::nullopt);
    // A length of 0 counts as no length, so here neither the artist nor the length can confirm the
    // match.
    EXPECT_EQ(pickedId(one, "Song", std::string("群星"), 0.0), std::nullopt);
    EXPECT_EQ(pickedId(one, "Song", std::string("群星"), 200.0), 1);
}

// The lowest score wins. It is the distance in seconds, plus 0.5 when one title merely contains
// the other: 0.2 + 0.5 = 0.7 beats 1.0 + 0 = 1.0. On a tie the order of the records decides, so a
// caller's order matters.
TEST(LyricsLookup, PickScoresByLengthAndTitle) {
    // Equal title 1.0 s away (1.0) against a containing title 0.2 s away (0.7).
    EXPECT_EQ(pickedId({record(1, "Song", std::string("Nova"), 201.0),
                        record(2, "Song Extended", std::string("Nova"), 200.2)},
                       "Song", std::string("Nova"), 200),
              2);
    // Equal scores: the earlier record.
    EXPECT_EQ(pickedId({record(1, "Song", std::string("Nova"), 201.0), record(2, "Song", std::string("Nova"), 199.0)},
                       "Song", std::string("Nova"), 200),
              1);
    // The tolerance is inclusive: 3 s with a known artist, 2 s with an unknown one.
    struct Case {
        // Seconds, compared with a track length of 200.
        double recordLength;
        Text artist;
        bool accepted;
    };
    // The 197.0 case covers the lower edge of the tolerance and also shows that artists match
    // regardless of case.
    const Case cases[] = {{203.0, std::string("Nova"), true},  {203.1, std::string("Nova"), false},
                          {202.0, std::nullopt, true},         {202.1, std::nullopt, false},
                          {197.0, std::string("nova"), true}};
    for (const Case& c : cases) {
        EXPECT_EQ(pickedId({record(9, "Song", std::string("Nova"), c.recordLength)}, "Song", c.artist, 200).has_value(),
                  c.accepted)
            << c.recordLength << " " << c.artist.value_or("<none>");
    }
    // A known artist without a length: any record length, the first equal title wins.
    EXPECT_EQ(pickedId({record(1, "Song Live", std::string("Nova"), 10), record(2, "Song", std::string("Nova"), std::nullopt),
                        record(3, "Song", std::string("Nova"), 500)},
                       "Song", std::string("Nova"), std::nullopt),
              2);
    // The track's title is cleaned, the record's is not; artists match by containment.
    EXPECT_EQ(pickedId({record(4, "Blue Sky", std::string("Nova & Mia"), 215)}, "03. Blue Sky (Live)",
                       std::string("Nova"), 215.4),
              4);
}

// The text is the normalised title, the normalised artist and the rounded length, joined by bars.
// An unknown artist leaves its field empty, and a missing or NaN length is written as 0, so the
// key keeps three fields. Halves round up: 215.5 gives 216.
TEST(LyricsLookup, CacheKeyText) {
    EXPECT_EQ(LyricsLookup::cacheKeyText("03. Blue Sky (Live) feat. Mia", std::string("Nova"), 215.4),
              "bluesky|nova|215");
    EXPECT_EQ(LyricsLookup::cacheKeyText("03. Blue Sky (Live) feat. Mia", std::string("Unknown"), 215.4),
              "bluesky||215");
    EXPECT_EQ(LyricsLookup::cacheKeyText("03. Blue Sky (Live) feat. Mia", std::string("Nova"), std::nullopt),
              "bluesky|nova|0");
    EXPECT_EQ(LyricsLookup::cacheKeyText("Song", std::string("Nova"), 215.5), "song|nova|216");
    EXPECT_EQ(LyricsLookup::cacheKeyText("Song", std::string("Nova"), std::nan("")), "song|nova|0");
}

TEST(LyricsLookup, CacheKeyIsTheHashOfItsText) {
    const std::string key = LyricsLookup::cacheKey("01. Song", std::string("Nova"), 215.4);
    // Different spellings share a key once cleaned, and 215.4, 215.0 and 214.6 all round to 215. A
    // length of 215.5 rounds to 216 and so gets another key.
    EXPECT_EQ(key, LyricsLookup::cacheKey("Song (Live)", std::string("Nova"), 215.0));
    EXPECT_EQ(key, LyricsLookup::cacheKey("song", std::string("Nova"), 214.6));
    EXPECT_NE(key, LyricsLookup::cacheKey("Song", std::string("Nova"), 215.5));
    // Sixteen hexadecimal digits and the terminating null.
    char expected[17];
    // The zero padding keeps the key at 16 characters even when the hash has leading zero digits.
    // The cast matches the argument type that llx expects.
    std::snprintf(expected, sizeof expected, "%016llx",
                  static_cast<unsigned long long>(quarl::fnv1a64("song|nova|215")));
    EXPECT_EQ(key, expected);
    EXPECT_EQ(key.size(), 16u);
}

} // namespace
