// Tests of the cover matching rules, the cover query and the cache key.
#include "PlayerCore/CoverSearch/CoverLookup.h"
#include "PlayerCore/CoverSearch/CoverRefetch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quarl;

namespace {

// Arguments go in the order title, artist, album, length in seconds. An album or length left out
// is absent, which the rules treat differently from text that is present but folds to nothing.
CoverQuery query(std::string title, std::optional<std::string> artist, std::optional<std::string> album = {},
                 std::optional<double> duration = {}) {
    return CoverQuery{std::move(title), std::move(artist), std::move(album), duration};
}

// The credit carries a name only and no artist object, so tests that need artist names or aliases
// fill in the artist member afterwards.
MBArtistCredit credit(const std::string& name) {
    return MBArtistCredit(name);
}

} // namespace

TEST(CoverLookupFold, Table) {
    // Each row pins one folding rule. The article is cut without a word boundary ("Therapy" gives
    // "rapy"), but "Theo", where one letter would remain, keeps it. "feat" also cuts inside a
    // word, as "A feather" shows. The " - Single" ending counts only in that spelling. A bracket
    // runs to the first closing one: "a (b (c) d) e" loses "(b (c)" and becomes "ade". An opening
    // bracket without a partner loses only the sign itself.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"The Lanterns", "lanterns"},
        {"Theo", "theo"},
        {"Therapy", "rapy"},
        {"Night Roads (Deluxe Edition)", "nightroads"},
        {"Night Roads [2020 Remaster]", "nightroads"},
        {"NIGHT ROADS", "nightroads"},
        {"Song - Single", "song"},
        {"Song - single", "songsingle"},
        {"Song - EP", "song"},
        {"A feat. B", "a"},
        {"A featuring B", "a"},
        {"A feather", "a"},
        {"ＡＢＣ", "abc"},
        {"(Live)", ""},
        {"!!!", ""},
        {"a (b (c) d) e", "ade"},
        {"open (no close", "opennoclose"},
        {"【Deluxe】晴天", "晴天"},
        {"（現場）晴天", "晴天"},
        {"Café", "café"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(CoverLookup::fold(input), expected) << input;
    }
    // Traditional and simplified spellings must fold to the same text. The next check is needed
    // because two empty results would be equal as well.
    EXPECT_EQ(CoverLookup::fold("現場"), CoverLookup::fold("现场"));
    EXPECT_FALSE(CoverLookup::fold("現場").empty());
    // Canonically equivalent spellings fold alike.
    EXPECT_EQ(CoverLookup::fold("Cafe\u0301"), CoverLookup::fold("Caf\u00e9"));
}

TEST(CoverLookupQuery, SearchableAndAlbum) {
    // The track number and the article do not stand in the way: both title and artist still leave
    // text after folding.
    EXPECT_TRUE(query("03 - Paper Moon", "The Lanterns").isSearchable());
    EXPECT_FALSE(query("Paper Moon", std::nullopt).isSearchable());
    // A blank artist and the placeholder names below count like a missing one, since a search for
    // them would find unrelated covers.
    EXPECT_FALSE(query("Paper Moon", " ").isSearchable());
    EXPECT_FALSE(query("Paper Moon", "Unknown").isSearchable());
    EXPECT_FALSE(query("Paper Moon", "未知艺人").isSearchable());
    EXPECT_FALSE(query("(Intro)", "The Lanterns").isSearchable());
    // The number is cut and the bracket folds away, so nothing is left to search for even though
    // the raw title is not empty.
    EXPECT_FALSE(query("01 - (Live)", "The Lanterns").isSearchable());
    // An album that folds to nothing counts as no album, so such a query falls back to the rules
    // for single tracks.
    EXPECT_FALSE(query("x", "a", "(Live)").hasAlbum());
    EXPECT_FALSE(query("x", "a", "!!!").hasAlbum());
    EXPECT_FALSE(query("x", "a").hasAlbum());
    EXPECT_TRUE(query("x", "a", "Night Roads").hasAlbum());
    // Both values of the flag are pinned, because a bare true or false at the call does not tell
    // which entries are cleared.
    EXPECT_EQ(CoverRefetch::cacheClear(true), CoverRefetch::CacheClear::userDefaultOnly);
    EXPECT_EQ(CoverRefetch::cacheClear(false), CoverRefetch::CacheClear::all);
}

// The key text has two forms. With a usable album it is album, artist and album title, so the
// tracks of one album share a key; otherwise it is track, artist, title and whole seconds.
TEST(CoverLookupCacheKey, WorkedExamples) {
    struct Case {
        CoverQuery query;
        std::string text;
        std::string key; // empty: not checked
    };
    // The first row shows that title and length leave no trace once an album is known. Halves
    // round away from zero: 201.5 gives 202, 201.49 gives 201, and 2.5 gives 3 where rounding to
    // even would give 2. An album of "(Live)" falls back to the track form. A missing artist
    // leaves its field empty, and a missing length is written as 0. The value 1e300 is finite but
    // fits no integer type, and converting it directly would be undefined.
    const std::vector<Case> cases{
        {query("anything", "The Lanterns", "Night Roads (Deluxe Edition)", 12), "album|lanterns|nightroads",
         "a86f44bd42921cfa"},
        {query("03 - Paper Moon (Live)", "The Lanterns", std::nullopt, 201.5), "track|lanterns|papermoon|202",
         "87b334c35c71eea6"},
        {query("03 - Paper Moon (Live)", std::nullopt), "track||papermoon|0", "33a5bc0e25db9f67"},
        {query("Paper Moon", "a", std::nullopt, 201.49), "track|a|papermoon|201", ""},
        {query("Paper Moon", "a", std::nullopt, 2.5), "track|a|papermoon|3", ""},
        {query("Paper Moon", "a", std::nullopt, 3.5), "track|a|papermoon|4", ""},
        {query("Paper Moon", "a", "(Live)", 3.5), "track|a|papermoon|4", ""},
        // Durations that are no usable number count as absent.
        {query("Paper Moon", "a", std::nullopt, std::numeric_limits<double>::quiet_NaN()),
         "track|a|papermoon|0", ""},
        {query("Paper Moon", "a", std::nullopt, std::numeric_limits<double>::infinity()),
         "track|a|papermoon|0", ""},
        {query("Paper Moon", "a", std::nullopt, -std::numeric_limits<double>::infinity()),
         "track|a|papermoon|0", ""},
        {query("Paper Moon", "a", std::nullopt, 1e300), "track|a|papermoon|0", ""},
    };
    for (const Case& c : cases) {
        // Text and key are checked apart, so a failure tells whether the folding or the hashing
        // has changed.
        EXPECT_EQ(CoverLookup::cacheKeyText(c.query), c.text);
        const std::string key = CoverLookup::cacheKey(c.query);
        // Sixteen digits hold a 64-bit value, so a small hash must keep its leading zeros. The
        // next check admits lower-case hex only.
        EXPECT_EQ(key.size(), 16u);
        EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
        // The literal keys pin the hash itself: an entry stored under a key is found again only if
        // the same text still leads to the same key.
        if (!c.key.empty()) {
            EXPECT_EQ(key, c.key) << c.text;
        }
    }
    // The key ignores case, width, script form, punctuation and track numbers.
    EXPECT_EQ(CoverLookup::cacheKey(query("03. PAPER MOON!", "ＴＨＥ Lanterns", std::nullopt, 201.6)),
              CoverLookup::cacheKey(query("paper moon", "the lanterns", std::nullopt, 202)));
    // The titles "a" and "b" differ on purpose. Both queries have an album, so only artist and
    // album count, and those differ just in script form.
    EXPECT_EQ(CoverLookup::cacheKey(query("a", "周杰倫", "葉惠美")),
              CoverLookup::cacheKey(query("b", "周杰伦", "叶惠美")));
}

TEST(CoverLookupRules, ArtistAlbumVersionScore) {
    // The first argument holds names already folded, the second is raw text. Part of a name is
    // enough from two letters on: "ab" matches "abc", but "a" alone does not, as it would match
    // far too much.
    EXPECT_TRUE(CoverLookup::artistMatches({"ab"}, "abc"));
    EXPECT_FALSE(CoverLookup::artistMatches({"a"}, "abc"));
    // Text that folds to nothing must match no one, although an empty string is contained in every
    // other.
    EXPECT_FALSE(CoverLookup::artistMatches({"abc"}, "!!!"));
    EXPECT_TRUE(CoverLookup::artistMatches({"lanterns"}, "The Lanterns"));
    EXPECT_TRUE(CoverLookup::albumMatches("Night Roads", "NIGHT ROADS"));
    // Both sides fold to the empty string and are therefore equal, yet two albums without any
    // usable title are no match.
    EXPECT_FALSE(CoverLookup::albumMatches("(Live)", "[Live]"));
    // The first title is the candidate, the second the wanted one. A version word counts only if
    // the wanted title lacks it, so someone who looks for the live take still gets it.
    EXPECT_TRUE(CoverLookup::isOtherVersion("Paper Moon (Live)", "Paper Moon"));
    EXPECT_FALSE(CoverLookup::isOtherVersion("Paper Moon (Live)", "Paper Moon (Live)"));
    // The word is found anywhere in the text, without word boundaries: "Delivery" contains "live"
    // and is therefore taken for another version.
    EXPECT_TRUE(CoverLookup::isOtherVersion("Delivery", "Paper Moon"));
    EXPECT_TRUE(CoverLookup::isOtherVersion("晴天 (钢琴版)", "晴天"));
    using Types = std::optional<std::vector<std::string>>;
    // The results fit a base of 5 for Album, 3 for EP and Single and 2 for any other or missing
    // type, less 2 when there is a secondary type. So a live album gets 5 - 2 = 3, and a
    // compilation single 3 - 2 = 1.
    EXPECT_EQ(CoverLookup::score("Album", std::nullopt), 5);
    // An empty list of secondary types costs nothing, just like an absent one.
    EXPECT_EQ(CoverLookup::score("Album", Types{std::vector<std::string>{}}), 5);
    EXPECT_EQ(CoverLookup::score("Album", Types{std::vector<std::string>{"Live"}}), 3);
    EXPECT_EQ(CoverLookup::score("EP", std::nullopt), 3);
    EXPECT_EQ(CoverLookup::score("Single", Types{std::vector<std::string>{"Compilation"}}), 1);
    EXPECT_EQ(CoverLookup::score(std::nullopt, std::nullopt), 2);
    // Type names are case-sensitive: "album" counts as an unknown type, and 2 - 2 gives 0.
    EXPECT_EQ(CoverLookup::score("album", Types{std::vector<std::string>{"x"}}), 0);
    // Only the brackets and their content go. The space before each of the two remains, hence two
    // spaces at the end.
    EXPECT_EQ(CoverLookup::stripEdition("Night Roads (Deluxe) [2020]"), "Night Roads  ");
    EXPECT_EQ(CoverLookup::largeArtwork("https://x/a/100x100bb.jpg"), "https://x/a/10000x10000bb.jpg");
    // Only the 100x100bb part is replaced; an address with another size comes back unchanged.
    EXPECT_EQ(CoverLookup::largeArtwork("https://x/a/60x60bb.jpg"), "https://x/a/60x60bb.jpg");

    std::vector<MBArtistCredit> credits{credit("A"), credit("B")};
    // Only the first credit gets an artist object, so the second adds nothing but its own name.
    // The alias "!" folds to nothing and must be missing from the result.
    credits[0].artist =
        MBArtistCredit::Artist{"Alpha", std::vector<MBArtistCredit::Artist::Alias>{{"阿尔法"}, {"!"}}};
    // The joined credit comes first ("A" and "B" give "ab"), then for each credit its name, the
    // artist's name and the aliases, all folded.
    EXPECT_EQ(CoverLookup::artistNames(credits),
              (std::vector<std::string>{"ab", "a", "alpha", "阿尔法", "b"}));
    EXPECT_TRUE(CoverLookup::artistNames(std::nullopt).empty());
}

TEST(CoverLookupRules, ITunesCountries) {
    using V = std::vector<std::string>;
    // The script of the text chooses the stores, and the order of the list is part of the result.
    EXPECT_EQ(CoverLookup::iTunesCountries(query("夜に駆ける", std::nullopt)), (V{"jp", "us"}));
    // Two of the three characters are also used in Chinese; the single kana between them is enough
    // to choose Japan.
    EXPECT_EQ(CoverLookup::iTunesCountries(query("桜の歌", std::nullopt)), (V{"jp", "us"}));
    EXPECT_EQ(CoverLookup::iTunesCountries(query("봄날", "BTS")), (V{"kr", "us"}));
    // Han characters without any kana lead to the three Chinese-language stores, with no fallback
    // to the American one.
    EXPECT_EQ(CoverLookup::iTunesCountries(query("晴天", "周杰伦")), (V{"tw", "hk", "cn"}));
    // The title is plain Latin here, so the artist has to be examined as well.
    EXPECT_EQ(CoverLookup::iTunesCountries(query("Idol", "ヨアソビ")), (V{"jp", "us"}));
    EXPECT_EQ(CoverLookup::iTunesCountries(query("Paper Moon", "The Lanterns")), (V{"us", "gb"}));
}

TEST(CoverLookupPick, ReleaseGroups) {
    // Secondary types are absent and the artist fits unless a test says otherwise, so each group
    // below differs from a match only where it is meant to.
    const auto group = [](std::string id, std::string title, std::optional<std::string> type,
                          std::optional<std::vector<std::string>> secondary = std::nullopt,
                          std::string artist = "The Lanterns") {
        return MBReleaseGroup{std::move(id), std::move(title), std::move(type), std::move(secondary),
                              std::vector<MBArtistCredit>{MBArtistCredit(std::move(artist))}};
    };
    // The ids tell what each group stands for. "Night Roads (Live)" folds to the same text as the
    // wanted album, so only the version rule keeps it out.
    const std::vector<MBReleaseGroup> groups{
        group("single", "Night Roads", "Single"),
        group("live", "Night Roads (Live)", "Album"),
        group("other-artist", "Night Roads", "Album", std::nullopt, "Someone Else"),
        group("comp", "Night Roads", "Album", std::vector<std::string>{"Compilation"}),
        group("album", "NIGHT ROADS", "Album"),
        group("different", "Day Roads", "Album"),
    };
    // "album" scores 5. "single" scores 3 and "comp" 5 - 2 = 3; this tie keeps the order of the
    // input.
    EXPECT_EQ(CoverLookup::pickReleaseGroups(groups, query("x", "The Lanterns", "Night Roads")),
              (std::vector<std::string>{"album", "single", "comp"}));
    // Release groups are chosen by album title, so a query without an album gets none, and neither
    // does one with a placeholder artist.
    EXPECT_TRUE(CoverLookup::pickReleaseGroups(groups, query("x", "The Lanterns")).empty());
    EXPECT_TRUE(CoverLookup::pickReleaseGroups(groups, query("x", "Unknown", "Night Roads")).empty());
}

TEST(CoverLookupPick, Recordings) {
    // The release id gets the prefix "r-", so a result that held release ids in place of group ids
    // would fail the comparisons.
    const auto release = [](std::string group, std::string title = "Night Roads",
                            std::optional<std::string> type = "Album", std::string status = "Official") {
        return MBRelease{"r-" + group, std::move(title), std::move(status), std::nullopt,
                         MBReleaseGroupRef{std::move(group), std::nullopt, std::move(type), std::nullopt}};
    };
    // The length is in milliseconds, while the query's duration is in seconds.
    const auto recording = [](std::optional<int64_t> length, std::vector<MBRelease> releases,
                              std::string title = "Paper Moon") {
        return MBRecording{std::move(title), length,
                           std::vector<MBArtistCredit>{MBArtistCredit("The Lanterns")}, std::move(releases)};
    };
    // Without album and duration nothing counts.
    EXPECT_TRUE(CoverLookup::pickFromRecordings({recording(200000, {release("g")})},
                                                query("Paper Moon", "The Lanterns"))
                    .empty());
    // The length test: 3.0 s off counts, 3.01 s off does not.
    const auto timed = query("03 - Paper Moon", "The Lanterns", std::nullopt, 200);
    EXPECT_EQ(CoverLookup::pickFromRecordings({recording(203000, {release("g")})}, timed),
              (std::vector<std::string>{"g"}));
    EXPECT_TRUE(CoverLookup::pickFromRecordings({recording(203010, {release("g")})}, timed).empty());
    // Scores first, then hits; two releases of one group count twice.
    const std::vector<MBRecording> many{
        recording(200000, {release("single", "Paper Moon", "Single")}),
        recording(200000, {release("a1"), release("a2")}),
        recording(200000, {release("a2", "Night Roads (Deluxe)")}),
        recording(200000, {release("bootleg", "Night Roads", "Album", "Bootleg")}),
        recording(200000, {release("live", "Paper Moon (Live)")}),
        recording(200000, {release("x")}, "Paper Moon (Live)"),
    };
    // a2 has score 5 with two hits, a1 score 5 with one, and single score 3. The others fall out
    // by the release status, the release title and the recording title. The wanted title is "03 -
    // Paper Moon", so the track number must be cut before titles are compared.
    EXPECT_EQ(CoverLookup::pickFromRecordings(many, timed), (std::vector<std::string>{"a2", "a1", "single"}));
    // With an album, releases count by album title.
    const auto withAlbum = query("Paper Moon", "The Lanterns", "Night Roads");
    // The recording has no length and the query no duration, which does not matter once the album
    // title decides.
    EXPECT_EQ(CoverLookup::pickFromRecordings(
                  {recording(std::nullopt, {release("g"), release("h", "Other")})}, withAlbum),
              (std::vector<std::string>{"g"}));
}

TEST(CoverLookupPick, ITunes) {
    // The length is in milliseconds. Every track gets the collection id 7 until a test replaces it
    // to tell candidates apart.
    const auto track = [](std::optional<int64_t> millis,
                          std::optional<std::string> collection = "Night Roads",
                          std::optional<std::string> art = "https://a/100x100bb.jpg",
                          std::string name = "Paper Moon") {
        return ITunesTrack{
            std::move(name), "The Lanterns", std::move(collection), std::nullopt, millis, std::move(art), 7};
    };
    // A fitting title and artist are not enough when neither an album nor a duration can confirm
    // the track.
    EXPECT_FALSE(CoverLookup::pickITunes({track(200000)}, query("Paper Moon", "The Lanterns")));
    const auto noAlbum = query("Paper Moon", "The Lanterns", std::nullopt, 200);
    // Without an album the length must fit more closely: 2.0 s off is accepted and 2.5 s is not.
    EXPECT_TRUE(CoverLookup::pickITunes({track(202000)}, noAlbum));
    EXPECT_FALSE(CoverLookup::pickITunes({track(202500)}, noAlbum));
    // The track name fits exactly; the collection title alone marks this as another version.
    EXPECT_FALSE(CoverLookup::pickITunes({track(200000, "Paper Moon (Live)")}, noAlbum));
    const auto album = query("Paper Moon", "The Lanterns", "Night Roads", 200);
    // A matching album allows a wider gap: 3.0 s off is accepted, 3.1 s is not.
    EXPECT_TRUE(CoverLookup::pickITunes({track(203000, "Night Roads (Deluxe)")}, album));
    EXPECT_FALSE(CoverLookup::pickITunes({track(203100)}, album));
    // A track without artwork is of no use here, however well it fits.
    EXPECT_FALSE(CoverLookup::pickITunes({track(200000, "Night Roads", std::nullopt)}, album));
    // The smaller difference wins; equal costs keep the first.
    auto first = track(201000);
    first.collectionId = 1;
    auto second = track(200500);
    second.collectionId = 2;
    auto third = track(199500);
    third.collectionId = 3;
    // The differences from 200 s are 1.0, 0.5 and 0.5, so the second track wins its tie with the
    // third by standing first.
    EXPECT_EQ(CoverLookup::pickITunes({first, second, third}, noAlbum)->collectionId, 2);
    // A bracketed edition folds to the album itself: the smaller length difference decides.
    auto deluxe = track(200000, "Night Roads (Deluxe)");
    deluxe.collectionId = 4;
    auto plain = track(200400, "Night Roads");
    plain.collectionId = 5;
    EXPECT_EQ(CoverLookup::pickITunes({deluxe, plain}, album)->collectionId, 4);
    // The reversed order shows that the difference of 0 s against 0.4 s decides, not the place in
    // the list.
    EXPECT_EQ(CoverLookup::pickITunes({plain, deluxe}, album)->collectionId, 4);
}
