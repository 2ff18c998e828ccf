// Tests of PlaylistFile.
#include "PlayerCore/Media/PlaylistFile.h"

#include "Support/ChildProcess.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

using namespace quarl;
using quarl::test::TempFolder;
namespace fs = std::filesystem;

namespace {

// The folder of the imagined list file, against which relative entries are resolved.
const Url lists = Url::fromFilePath("/Lists");

// File URLs are shown by their decoded path and others by their full text, so one list of strings
// can hold both kinds.
std::vector<std::string> paths(const std::vector<Url>& urls) {
    std::vector<std::string> out;
    for (const Url& url : urls) {
        out.push_back(url.isFileUrl() ? url.path() : url.absoluteString());
    }
    return out;
}

// Binary mode matters here: byte-order marks and carriage returns must reach the parser unchanged.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts matches that do not overlap. The needle must not be empty, or the search would find the
// same place for ever.
size_t occurrences(const std::string& text, const std::string& needle) {
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

// `text` as UTF-16 code units, low byte first or high byte first, after a byte-order mark or not.
std::string utf16(std::u16string_view text, bool littleEndian, bool mark) {
    std::string bytes;
    // Splits one code unit into two bytes: U+6B4C becomes 4C 6B with the low byte first and 6B 4C
    // otherwise. The mark goes through the same path, so it comes out as FF FE or FE FF.
    const auto put = [&](char16_t unit) {
        const char lo = static_cast<char>(unit & 0xFF);
        const char hi = static_cast<char>(unit >> 8);
        bytes += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
    };
    if (mark) {
        put(u'\uFEFF');
    }
    for (const char16_t unit : text) {
        put(unit);
    }
    return bytes;
}

} // namespace

TEST(PlaylistFile, WritesExtendedM3u) {
    EXPECT_EQ(PlaylistFile::m3u8({}), "#EXTM3U\n");
    const MediaItem full(Url::fromFilePath("/Music/t.flac"), std::nullopt, "T", "A", std::nullopt, 241.5);
    const MediaItem bare(Url::fromFilePath("/Music/My Song #1.mp3"), std::nullopt, "T");
    MediaItem emptyArtist = bare;
    emptyArtist.artist = "";
    // A length that is not finite is written as -1, the same as an unknown one, and an empty
    // artist leaves out the " - " as well.
    emptyArtist.duration = std::numeric_limits<double>::infinity();
    // The artist in the file name is not a tag and is not written.
    const MediaItem nameArtist(Url::fromFilePath("/Music/Band - Tune.mp3"));
    // Lengths are rounded to whole seconds: -0.4 becomes 0 without a minus sign, and 241.5 above
    // becomes 242.
    const MediaItem stream(*Url::parse("https://radio.example/live.mp3?id=3"), std::nullopt, "Live",
                           "Station", std::nullopt, -0.4);
    MediaItem artistOnly = full;
    artistOnly.title = "";
    EXPECT_EQ(PlaylistFile::m3u8({full, bare, emptyArtist, nameArtist, stream, artistOnly}),
              "#EXTM3U\n"
              "#EXTINF:242,A - T\n/Music/t.flac\n"
              "#EXTINF:-1,T\n/Music/My Song #1.mp3\n"
              "#EXTINF:-1,T\n/Music/My Song #1.mp3\n"
              "#EXTINF:-1,Tune\n/Music/Band - Tune.mp3\n"
              "#EXTINF:0,Station - Live\nhttps://radio.example/live.mp3?id=3\n"
              "#EXTINF:242,A\n/Music/t.flac\n");
}

TEST(PlaylistFile, TagsAndNamesCannotInjectEntries) {
    // A run of line breaks in a tag becomes one space, so "Two\r\n/etc/passwd" stays on the info
    // line and cannot pass for an entry of its own.
    MediaItem tagged(Url::fromFilePath("/Music/a.mp3"), std::nullopt,
                     "One\nTwo\r\n/etc/passwd\u0085x\u2028y\u2029z\vw\fv", "Art\rist");
    // A path cannot be altered without naming another file, so an item whose path holds a line
    // break is left out whole, its info line included.
    const MediaItem badName(Url::fromFilePath("/Music/evil\n/etc/shadow.mp3"));
    const MediaItem badSeparator(Url::fromFilePath("/Music/evil\u2028x.mp3"));
    const MediaItem after(Url::fromFilePath("/Music/b.mp3"), std::nullopt, "B");
    const std::string text = PlaylistFile::m3u8({tagged, badName, badSeparator, after});
    EXPECT_EQ(text, "#EXTM3U\n"
                    "#EXTINF:-1,Art ist - One Two /etc/passwd x y z w v\n/Music/a.mp3\n"
                    "#EXTINF:-1,B\n/Music/b.mp3\n");
    EXPECT_EQ(paths(PlaylistFile::parse(text, lists)),
              (std::vector<std::string>{"/Music/a.mp3", "/Music/b.mp3"}));
}

TEST(PlaylistFile, ReadsBomCrlfM3uFixture) {
    const std::string text = readFile(fs::path(QUARL_TEST_FIXTURES) / "bom-crlf.m3u");
    // Makes sure that the fixture still has its mark and carriage returns; without them the test
    // would pass without trying what it is for.
    ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF#EXTM3U\r\n"));
    const std::vector<std::string> expected{"/Music/a.mp3", "/Lists/sub/b 1.flac",
                                            "https://radio.example/live?id=3&x=y", "/Music/My Song.mp3"};
    EXPECT_EQ(paths(PlaylistFile::parse(text, lists)), expected);
    // The same list with plain line feeds and no byte-order mark reads the same.
    std::string plain = text.substr(3);
    std::erase(plain, '\r');
    EXPECT_EQ(paths(PlaylistFile::parse(plain, lists)), expected);
}

TEST(PlaylistFile, ReadsPlsFixtureWithoutItsDescriptionKeys) {
    const std::string text = readFile(fs::path(QUARL_TEST_FIXTURES) / "station.pls");
    // Entries come from the File keys; a relative one is resolved against the list's folder, as in
    // an M3U list.
    EXPECT_EQ(
        paths(PlaylistFile::parse(text, lists)),
        (std::vector<std::string>{"/Music/a.mp3", "http://radio.example/stream", "/Lists/relative/c.ogg"}));
}

TEST(PlaylistFile, EntryRules) {
    // Percent escapes are decoded in file: URLs but kept as they stand in plain paths. A File key
    // needs a number and may be in either case, while description keys are dropped even when their
    // value holds a slash, as in AC/DC. An unsupported scheme such as rtsp: is read as a relative
    // path, and a repeated entry stays repeated.
    const struct {
        const char* text;
        std::vector<std::string> result;
    } cases[] = {
        {"File3=/Music/a.mp3", {"/Music/a.mp3"}},
        {"FILE3=/Music/a.mp3", {"/Music/a.mp3"}},
        {"Title3=Song\nLength3=200\nNumberOfEntries=1\nVersion=2", {}},
        {"Title1=AC/DC\ntitle12=a/b\nLENGTH2=1/2\nversion=2/3\nnumberofentries=1/1", {}},
        {"File1=", {}},
        {"Filex=/a.mp3", {"/Lists/Filex=/a.mp3"}},
        {"Other=1", {}},
        {"https://h.example/a.mp3?id=3", {"https://h.example/a.mp3?id=3"}},
        {"HTTP://h.example/a.mp3", {"HTTP://h.example/a.mp3"}},
        {"file:///Music/My%20Song.mp3", {"/Music/My Song.mp3"}},
        {"file://server/Music/x.mp3", {"/Music/x.mp3"}},
        {"file:sub/b.flac", {"/Lists/sub/b.flac"}},
        {"file:My%20b.flac", {"/Lists/My b.flac"}},
        {"File1=file:sub/b.flac", {"/Lists/sub/b.flac"}},
        {"file:/Music/a.mp3", {"/Music/a.mp3"}},
        {"file:", {}},
        {"rtsp://cam.example/feed", {"/Lists/rtsp://cam.example/feed"}},
        {"sub/a.mp3", {"/Lists/sub/a.mp3"}},
        {"../a.mp3", {"/Lists/../a.mp3"}},
        {"a%20b.mp3", {"/Lists/a%20b.mp3"}},
        {"/abs/x.mp3", {"/abs/x.mp3"}},
        {"  \t/abs/x.mp3\u3000", {"/abs/x.mp3"}},
        {"#EXTM3U\n#EXTINF:1,x\n# comment\n[playlist]", {}},
        {"a.mp3\na.mp3", {"/Lists/a.mp3", "/Lists/a.mp3"}},
        {"a.mp3\u2028b.mp3\u0085c.mp3\vd.mp3\fe.mp3\u2029f.mp3\rg.mp3",
         {"/Lists/a.mp3", "/Lists/b.mp3", "/Lists/c.mp3", "/Lists/d.mp3", "/Lists/e.mp3", "/Lists/f.mp3",
          "/Lists/g.mp3"}},
        {"\xEF\xBB\xBF/a.mp3\n\xEF\xBB\xBF/b.mp3", {"/a.mp3", "/b.mp3"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paths(PlaylistFile::parse(c.text, lists)), c.result) << c.text;
    }
    // A folder given with a trailing slash must not lead to a double one in the path.
    EXPECT_EQ(paths(PlaylistFile::parse("a.mp3", Url::fromFilePath("/Lists/"))),
              (std::vector<std::string>{"/Lists/a.mp3"}));
    // A relative file URL reads back as the same file after the list is saved and read again.
    const std::vector<Url> relative = PlaylistFile::parse("file:sub/b.flac", lists);
    // The text of the URL has to hold the resolved path, because a saved URL is read back without
    // the folder it was relative to.
    ASSERT_EQ(relative.size(), 1u);
    const Url again = Url::parse(relative[0].absoluteString()).value();
    EXPECT_EQ(again.path(), "/Lists/sub/b.flac");
}

// What the queue gets for each entry of a list in /srv/lists: the item made of the entry's URL, at
// its absolute, lexically normal path, so every spelling of one file is one item; or nothing when
// the entry names no file, a percent-encoded NUL included (it would cut the path and name the
// list's folder or another file). Streams keep their text.
TEST(PlaylistFile, EntriesBecomeItemsAtTheirNormalPathAndANulNamesNothing) {
    const Url folder = Url::fromFilePath("/srv/lists");
    const struct {
        const char* entry;
        std::optional<std::string> item;
    } cases[] = {
        {"../music/月亮代表我的心.flac",
         "/srv/music/月亮代表我的心.flac"},
        {"./a.flac", "/srv/lists/a.flac"},
        {"sub//./b.flac", "/srv/lists/sub/b.flac"},
        {"sub/../../music/c.flac", "/srv/music/c.flac"},
        {"../../../../../x.flac", "/x.flac"},
        {"/srv/music/..//music/./d.flac", "/srv/music/d.flac"},
        {"File1=../music/e.flac", "/srv/music/e.flac"},
        {"file:///srv/lists/../music/%E6%AD%8C.flac", "/srv/music/歌.flac"},
        {"file:../music/f.flac", "/srv/music/f.flac"},
        {"file://host//srv//music/g.flac", "/srv/music/g.flac"},
        {"/srv/music/a.flac", "/srv/music/a.flac"},
        {"file:%00", std::nullopt},
        {"file:///srv/music/good2.flac%00.other.mp3", std::nullopt},
        {"FILE:/srv/music/%00", std::nullopt},
        {"File1=file:../music/h.flac%00.mp3", std::nullopt},
        // A relative entry's escapes are part of its name: no NUL there.
        {"a%00.mp3", "/srv/lists/a%00.mp3"},
        {"https://radio.example/a/../b.mp3?x=%00", "https://radio.example/a/../b.mp3?x=%00"},
    };
    for (const auto& c : cases) {
        const std::vector<Url> urls = PlaylistFile::parse(c.entry, folder);
        ASSERT_LE(urls.size(), 1u) << c.entry;
        std::optional<std::string> item;
        if (!urls.empty()) {
            // Making the item is what normalises the path. parse() alone keeps "/Lists/../a.mp3"
            // as written, as the entry rules above show. Steps above the root stop there, so
            // "../../../../../x.flac" ends as "/x.flac".
            const MediaItem made(urls[0]);
            item = made.url.isFileUrl() ? made.url.path() : made.url.absoluteString();
            // The id is the normalised path or the stream's text, so two spellings of one file get
            // the same id.
            EXPECT_EQ(made.id(), *item) << c.entry;
        }
        EXPECT_EQ(item, c.item) << c.entry;
    }
}

// The bytes of a playlist file: UTF-16 after its mark (either byte order, characters outside the
// basic plane as pairs), else UTF-8, else Latin-1; an entry holding a NUL names nothing, so a
// UTF-16 list without its mark (read as Latin-1) gives no entry at all, and never the list's folder.
TEST(PlaylistFile, DecodesItsBytesAndDropsEntriesHoldingANul) {
    const std::u16string list = u"#EXTM3U\r\n#EXTINF:1,\u6B4C\r\n\u6B4C \U0001F3B5.mp3\r\n/abs/b.flac\r\n";
    const std::vector<std::string> named{"/Lists/\u6B4C \U0001F3B5.mp3", "/abs/b.flac"};
    // The rows with a NUL inside pass an explicit length, 35 bytes, because a plain literal would
    // end at the first NUL. Half of a surrogate pair on its own is read as U+FFFD, a lone E9 byte
    // is not valid UTF-8 and so becomes Latin-1 é, and a mark with nothing after it is an empty
    // list.
    const struct {
        std::string bytes;
        std::vector<std::string> result;
    } cases[] = {
        {utf16(list, true, true), named},
        {utf16(list, false, true), named},
        {utf16(list, true, false), {}},
        {utf16(list, false, false), {}},
        {"\xEF\xBB\xBF#EXTM3U\n\xE6\xAD\x8C \xF0\x9F\x8E\xB5.mp3\n/abs/b.flac\n", named},
        {"caf\xE9.mp3\n", {"/Lists/caf\u00E9.mp3"}},
        {std::string("a\0.mp3\n\0\n/abs/b.flac\nFile1=x\0y.mp3\n", 35), {"/abs/b.flac"}},
        {utf16(u"a.mp3\n\xD800" u"b.mp3", true, true), {"/Lists/a.mp3", "/Lists/\uFFFDb.mp3"}},
        {"\xFF\xFE", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paths(PlaylistFile::parse(PlaylistFile::decode(c.bytes), lists)), c.result)
            << ::testing::PrintToString(c.bytes);
    }
}

TEST(PlaylistFile, ExportedListPlaysThroughInMpv) {
    TempFolder temp;
    std::vector<MediaItem> items;
    // The names carry what a writer could be tempted to escape or a reader could trip over:
    // spaces, a # inside the name, a quote and characters outside ASCII.
    for (const std::string name : {"01 first.wav", "第二 首 #2.wav", "third'quote.wav"}) {
        const fs::path media = temp.path() / name;
        // Makes a real quarter-second tone, since the player has to open and finish the file.
        // ffmpeg and mpv must be installed for this test.
        const test::ChildResult made =
            test::runChild({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                            "sine=frequency=440:duration=0.25", "-ac", "1", media.string()});
        ASSERT_TRUE(made.ok()) << made.errors;
        // The line break in the artist would show up as an extra entry if it reached the list
        // unchanged.
        MediaItem item(Url::fromFilePath(media.string()), std::nullopt, std::nullopt, "Artist\nwith break",
                       std::nullopt, 0.25);
        items.push_back(item);
    }
    const fs::path list = temp.path() / "list.m3u8";
    // The unnamed stream is closed at the end of this statement, so the list is complete on disk
    // before mpv opens it.
    std::ofstream(list, std::ios::binary) << PlaylistFile::m3u8(items);

    const fs::path mpvLog = temp.path() / "mpv.log";
    // The null outputs need neither a sound card nor a display, and untimed output does not wait
    // for the audio to play in real time. --no-config keeps the user's own settings from changing
    // the result.
    const test::ChildResult mpv =
        test::runChild({"mpv", "--no-config", "--ao=null", "--ao-null-untimed", "--vo=null", "--really-quiet",
                        "--log-file=" + mpvLog.string(), "--", list.string()});
    EXPECT_TRUE(mpv.ok()) << mpv.output << mpv.errors;
    const std::string played = readFile(mpvLog);
    for (const MediaItem& item : items) {
        EXPECT_NE(played.find("Playing: " + item.url.path()), std::string::npos) << item.url.path();
    }
    // Every entry reached its end (reason 0 is the end of the file), and nothing else was played.
    EXPECT_EQ(occurrences(played, "finished playback, success (reason 0)"), items.size()) << played;
    // The loop above would miss extra entries, so the count has to equal the number of items as
    // well.
    EXPECT_EQ(occurrences(played, "Playing: "), items.size()) << played;
}
