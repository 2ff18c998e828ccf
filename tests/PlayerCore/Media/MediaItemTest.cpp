// Tests of FileNameRules and MediaItem.
#include "PlayerCore/Media/MediaItem.h"
#include "PlayerCore/Covers/CoverRerolls.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <limits>
#include <unordered_set>

using namespace quarl;

namespace {

Url file(const std::string& path) {
    return Url::fromFilePath(path);
}

// A missing artist means the name has no " - " separator; an empty one means the separator is
// there with nothing before it.
struct NameCase {
    std::string file;
    std::string title;
    std::optional<std::string> artist;
    MediaKind kind;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NameCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.file;
}

class FileNameRules : public ::testing::TestWithParam<NameCase> {};

} // namespace

// Title and kind are set by the constructor, while the artist is worked out from the URL on
// request and is not stored in the item.
TEST_P(FileNameRules, TitleArtistAndKindComeFromTheName) {
    const NameCase& c = GetParam();
    const MediaItem item(file("/music/" + c.file));
    EXPECT_EQ(item.title, c.title);
    EXPECT_EQ(MediaItem::artistFromFilename(item.url), c.artist);
    EXPECT_EQ(item.kind, c.kind);
}

// A leading track number is removed first, then the rest is split at the first " - ": "A - B - C"
// gives the artist A and the title "B - C". "2024 Live" keeps its number although "０７ " is
// removed, so a year is not taken for a track. In "02_My_Artist" the underscore does not end a
// track number, so the digits stay. Unknown extensions count as audio.
INSTANTIATE_TEST_SUITE_P(
    Names, FileNameRules,
    ::testing::Values(NameCase{"03 - Some Artist - Song_Title.flac", "Song Title", "Some Artist",
                               MediaKind::audio},
                      NameCase{"01.Intro.mp3", "Intro", std::nullopt, MediaKind::audio},
                      NameCase{"1、Intro.wav", "Intro", std::nullopt, MediaKind::audio},
                      NameCase{"2024 Live.mp4", "2024 Live", std::nullopt, MediaKind::video},
                      NameCase{"A - B - C.ogg", "B - C", "A", MediaKind::audio},
                      NameCase{" - Song.mp3", "Song", "", MediaKind::audio},
                      NameCase{"Song.xyz", "Song", std::nullopt, MediaKind::audio},
                      NameCase{"NoExtension", "NoExtension", std::nullopt, MediaKind::audio},
                      NameCase{"Film.MKV", "Film", std::nullopt, MediaKind::video},
                      // Full-width digits are digits; the ideographic space is trimmed.
                      NameCase{"０７ 歌手 - \u3000歌名\u3000.m4a", "歌名", "歌手", MediaKind::audio},
                      // Underscores are blanks in the title only.
                      NameCase{"02_My_Artist - Track.opus", "Track", "02_My_Artist", MediaKind::audio},
                      NameCase{"1234.mp3", "1234", std::nullopt, MediaKind::audio},
                      NameCase{"disc.cue", "disc", std::nullopt, MediaKind::audio}));

TEST(MediaItem, ArtistFallbacks) {
    MediaItem noDash(file("/m/Song.mp3"));
    // An empty tag counts as no tag, so the file name is asked next; it has no separator either,
    // which leaves the placeholder.
    noDash.artist = "";
    EXPECT_EQ(noDash.knownArtist(), std::nullopt);
    EXPECT_EQ(noDash.displayArtist(), "未知艺人");

    // An empty artist taken from the name is passed on as it is and does not lead to the
    // placeholder, unlike the empty tag above.
    const MediaItem emptyFromName(file("/m/ - Song.mp3"));
    EXPECT_EQ(emptyFromName.knownArtist(), std::optional<std::string>(""));
    EXPECT_EQ(emptyFromName.displayArtist(), "");

    MediaItem tagged(file("/m/X - Song.mp3"));
    // A tag that is not empty wins over the artist X in the file name.
    tagged.artist = "Tag";
    EXPECT_EQ(tagged.knownArtist(), std::optional<std::string>("Tag"));
}

TEST(MediaItem, BaseCoverSeedAndRerolls) {
    MediaItem item(file("/m/t.mp3"), std::nullopt, "T", "A", "X");
    EXPECT_EQ(item.baseCoverSeed(), "album|X|A");
    // An empty album counts as none, so the seed changes from album and artist to title and
    // artist.
    item.album = "";
    EXPECT_EQ(item.baseCoverSeed(), "track|T|A");

    // Two tracks of one album have the same base seed and therefore share a cover.
    MediaItem one(file("/m/1.mp3"), std::nullopt, "One", "Band", "LP");
    MediaItem two(file("/m/2.mp3"), std::nullopt, "Two", "Band", "LP");
    CoverRerolls rerolls;
    EXPECT_EQ(one.coverSeed(rerolls), "album|LP|Band");
    // Rerolls are recorded under the base seed, not under the item, so rerolling for one track
    // changes the cover of the other as well.
    rerolls.reroll(one.baseCoverSeed());
    EXPECT_NE(one.coverSeed(rerolls), one.baseCoverSeed());
    EXPECT_TRUE(one.coverSeed(rerolls).starts_with("album|LP|Band|reroll:"));
    EXPECT_EQ(one.coverSeed(rerolls), two.coverSeed(rerolls));
}

TEST(MediaItem, IdentityIsThePathForFilesAndTheWholeTextForStreams) {
    const MediaItem a(file("/m/a.mp3"), std::nullopt, "A");
    const MediaItem b(file("/m/a.mp3"), std::nullopt, "B");
    // Equality compares the title too, while the id depends on the URL alone. Code that looks for
    // the same file must therefore compare ids.
    EXPECT_NE(a, b);
    EXPECT_EQ(a.id(), b.id());
    EXPECT_EQ(a.id(), "/m/a.mp3");
    // A file URL with a host is still identified by its path.
    EXPECT_EQ(MediaItem(*Url::parse("file://localhost/m/a.mp3")).id(), "/m/a.mp3");

    // For streams the host and the query both tell items apart, so they have to be part of the id.
    const MediaItem s1(*Url::parse("https://one.example/live.mp3?id=1"));
    const MediaItem s2(*Url::parse("https://two.example/live.mp3?id=1"));
    const MediaItem s3(*Url::parse("https://one.example/live.mp3?id=2"));
    EXPECT_NE(s1.id(), s2.id());
    EXPECT_NE(s1.id(), s3.id());
    EXPECT_EQ(s1.id(), "https://one.example/live.mp3?id=1");

    // The id decodes like Url::path(), malformed escapes included.
    for (const char* text : {"file:///a%20b", "file:///%", "file:///x%4", "file:///%zz%41", "file:///%%41%",
                             "file:///%E6%AD%8C", "file:///a%2Fb"}) {
        // idOf has to agree with Url::path() on incomplete escapes such as "%" and "%x4", and on
        // %2F, which decodes to a slash.
        const Url url = *Url::parse(text);
        EXPECT_EQ(MediaItem::idOf(url), url.path()) << text;
    }
    // Names that are not UTF-8 stay distinct instead of collapsing into U+FFFD.
    EXPECT_NE(MediaItem::idOf(*Url::parse("file:///m/%FE.mp3")),
              MediaItem::idOf(*Url::parse("file:///m/%FF.mp3")));
    // The decoded byte is kept raw in the id, so an id is not necessarily valid UTF-8.
    EXPECT_EQ(MediaItem::idOf(*Url::parse("file:///m/%FE.mp3")), std::string("/m/") + char(0xFE) + ".mp3");

    // Composed and decomposed spellings of one name are one item.
    EXPECT_EQ(MediaItem(file("/m/caf\u00e9.mp3")).id(), MediaItem(file("/m/cafe\u0301.mp3")).id());
}

// Items made from a URL and items read back from a document hold the same absolute, lexically
// normal path; a relative one is taken under the working folder, links are not resolved, and
// streams are left alone.
TEST(MediaItem, FileItemsKeepTheirAbsoluteNormalPath) {
    // The expected value for the relative URL depends on where the test runs, so it is built from
    // the working folder at run time.
    const std::string here = std::filesystem::current_path().string();
    // Steps above the root are dropped, as are doubled and trailing slashes. A host in a file URL
    // is kept. The dots in the https address stay, since its path belongs to the server.
    const struct {
        std::string url;
        std::string item;
    } cases[] = {
        {"file:///m/lists/../music/a.flac", "file:///m/music/a.flac"},
        {"file:///m/./b.flac", "file:///m/b.flac"},
        {"file:////m//c.flac", "file:///m/c.flac"},
        {"file:///m/sub/", "file:///m/sub"},
        {"file:///../../d.flac", "file:///d.flac"},
        {"file:rel/../e.flac", Url::fromFilePath(here + "/e.flac").absoluteString()},
        {"file://localhost/m/f.flac", "file://localhost/m/f.flac"},
        {"file:///m/%E6%AD%8C.flac", "file:///m/%E6%AD%8C.flac"},
        {"https://h.example/a/./b/../c.mp3", "https://h.example/a/./b/../c.mp3"},
    };
    for (const auto& c : cases) {
        const Url url = *Url::parse(c.url);
        EXPECT_EQ(MediaItem(url).url.absoluteString(), c.item) << c.url;
        // The same URL is now read from a document, which must give the same result as the
        // constructor; otherwise an item would change its id after being saved and loaded.
        const nlohmann::json stored{{"url", c.url}, {"kind", "audio"}, {"title", "t"}};
        ASSERT_TRUE(MediaItem::fromJson(stored)) << c.url;
        EXPECT_EQ(MediaItem::fromJson(stored)->url.absoluteString(), c.item) << c.url;
    }
    // A document's file URL whose path decodes to a NUL names no file: the item is refused.
    EXPECT_FALSE(MediaItem::fromJson(
        nlohmann::json{{"url", "file:///m/a.flac%00.mp3"}, {"kind", "audio"}, {"title", "t"}}));
}

TEST(MediaItem, EqualityAndHashCoverEveryField) {
    const MediaItem base(file("/m/a.mp3"), MediaKind::audio, "T", "A", "L", 1.5, 1, 2, "FLAC");
    // Each copy below differs from the base in one field, from the kind to the format line; the
    // URL is the same in all of them.
    std::vector<MediaItem> variants(8, base);
    variants[0].kind = MediaKind::video;
    variants[1].title = "U";
    variants[2].artist.reset();
    variants[3].album = "M";
    variants[4].duration = 1.25;
    variants[5].trackNumber = 3;
    variants[6].discNumber.reset();
    variants[7].formatLine = "MP3";
    std::unordered_set<MediaItem> set{base};
    for (const MediaItem& v : variants) {
        EXPECT_NE(v, base);
        set.insert(v);
    }
    // The base and its eight variants make nine. Colliding hashes would not lower this number, so
    // it shows that no two of these items compare equal.
    EXPECT_EQ(set.size(), 9u);
    MediaItem same = base;
    EXPECT_EQ(same, base);
    EXPECT_EQ(std::hash<MediaItem>{}(same), std::hash<MediaItem>{}(base));
    // 0.0 and -0.0 compare equal but differ in their bits. Equal items must have equal hashes, or
    // a lookup in an unordered set could miss one that is there.
    MediaItem zero = base, negativeZero = base;
    zero.duration = 0.0;
    negativeZero.duration = -0.0;
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(std::hash<MediaItem>{}(zero), std::hash<MediaItem>{}(negativeZero));
}

TEST(MediaItem, JsonRoundTripKeepsFieldsAndOrder) {
    const MediaItem item(file("/音乐/A B.flac"), MediaKind::audio, "T", "A", "L", 241.5, 3, 1,
                         "FLAC 44.1 kHz");
    // ordered_json keeps the order in which the fields are written, so this text pins the layout
    // of a document. Plain nlohmann::json sorts its keys, as the shorter item further down shows.
    const nlohmann::ordered_json ordered = item;
    EXPECT_EQ(ordered.dump(), R"({"url":"file:///%E9%9F%B3%E4%B9%90/A%20B.flac","kind":"audio","title":"T",)"
                              R"("artist":"A","album":"L","duration":241.5,"trackNumber":3,"discNumber":1,)"
                              R"("formatLine":"FLAC 44.1 kHz"})");
    EXPECT_EQ(MediaItem::fromJson(ordered), item);
    const nlohmann::json sorted = item;
    // get goes through the library's conversion hook instead of calling fromJson directly, so both
    // ways of reading are covered.
    EXPECT_EQ(sorted.get<MediaItem>(), item);

    // Fields that are not set are left out of the document rather than written as null.
    const MediaItem bare(file("/m/x.mp4"));
    EXPECT_EQ(nlohmann::json(bare).dump(), R"({"kind":"video","title":"x","url":"file:///m/x.mp4"})");

    MediaItem nan = bare;
    // JSON has no way to write NaN, so a duration that is not a number is omitted like one that is
    // not set.
    nan.duration = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(nlohmann::json(nan).contains("duration"));
}

TEST(MediaItem, DecodingIsStrict) {
    // The texts are all valid JSON, so a refusal comes from MediaItem and not from the parser.
    const auto decode = [](const char* text) { return MediaItem::fromJson(nlohmann::json::parse(text)); };
    // Unknown keys are ignored, so a document with additional fields can still be read.
    EXPECT_TRUE(decode(R"({"url":"file:///a.mp3","kind":"audio","title":"a","extra":1})"));
    EXPECT_EQ(decode(R"({"url":"file:///a.mp3","kind":"audio","title":"a"})")->artist, std::nullopt);
    // A null optional field reads the same as an absent one.
    EXPECT_EQ(decode(R"({"url":"file:///a.mp3","kind":"audio","title":"a","artist":null})")->artist,
              std::nullopt);
    // 4.0 is accepted because it is a whole number; 1.5 in the list below is refused rather than
    // cut to 1.
    EXPECT_EQ(decode(R"({"url":"file:///a.mp3","kind":"audio","title":"a","trackNumber":4.0})")->trackNumber,
              4);
    // The first three cases each lack one required field. The later ones show that an optional
    // field of the wrong type, or a number too large such as 99999999999, refuses the whole item
    // instead of dropping just that field.
    const char* bad[] = {
        R"({"url":"file:///a.mp3","kind":"audio"})",
        R"({"url":"file:///a.mp3","title":"a"})",
        R"({"kind":"audio","title":"a"})",
        R"({"url":"file:///a.mp3","kind":"picture","title":"a"})",
        R"({"url":"not a url","kind":"audio","title":"a"})",
        R"({"url":"file:///a.mp3","kind":"audio","title":7})",
        R"({"url":"file:///a.mp3","kind":"audio","title":"a","duration":"12"})",
        R"({"url":"file:///a.mp3","kind":"audio","title":"a","duration":true})",
        R"({"url":"file:///a.mp3","kind":"audio","title":"a","trackNumber":1.5})",
        R"({"url":"file:///a.mp3","kind":"audio","title":"a","discNumber":99999999999})",
        R"(["file:///a.mp3"])",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(decode(text)) << text;
    }
    // Through get the same refusal arrives as an exception of the JSON library, since that call
    // has no empty result to return.
    EXPECT_THROW(nlohmann::json::parse(bad[0]).get<MediaItem>(), nlohmann::json::exception);
}
