// Tests of Url, Numbers, UnicodeText, Uuid and DocumentFileTest.
#include "PlayerCore/Documents/DocumentFile.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Foundation/Url.h"
#include "PlayerCore/Foundation/Uuid.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace quarl;
namespace fs = std::filesystem;

// Feeds fixed inputs to the small building blocks and compares their exact results: URL parsing
// and percent coding, number conversion, Unicode text handling, identifiers and document files.
// Most cases come from the edges, where a plain standard call would round, overflow, split a
// character or accept too much. Parsers report refusal as an empty optional, so many tests first
// assert that a value exists and then look inside. The document tests share a fixture with a
// temporary folder and follow a file through writing, reading and moving aside.
TEST(Url, FilePathRoundTripsThroughPercentCoding) {
    const Url url = Url::fromFilePath("/music/A B/歌 #1?.flac");
    EXPECT_TRUE(url.isFileUrl());
    EXPECT_EQ(url.absoluteString(), "file:///music/A%20B/%E6%AD%8C%20%231%3F.flac");
    EXPECT_EQ(url.path(), "/music/A B/歌 #1?.flac");
    const auto parsed = Url::parse(url.absoluteString());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->path(), "/music/A B/歌 #1?.flac");
    EXPECT_EQ(parsed->pathExtension(), "flac");
    EXPECT_EQ(parsed->baseName(), "歌 #1?");
    EXPECT_EQ(parsed->deletingLastPathComponent(), "/music/A B");
}

TEST(Url, RemoteUrlPartsAreSeparated) {
    // User and port are in the text but are not part of `host()`. The path comes back
    // percent-decoded.
    const auto url = Url::parse("https://user@example.com:8443/live/%E9%9F%B3.m3u8?token=a#frag");
    ASSERT_TRUE(url);
    EXPECT_FALSE(url->isFileUrl());
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), "example.com");
    EXPECT_EQ(url->path(), "/live/音.m3u8");
    EXPECT_EQ(url->query(), "token=a");
    EXPECT_EQ(url->fragment(), "frag");
}

TEST(Url, NetworkPathReferenceNamesAHostAndIsNoFile) {
    // Without a scheme the two leading slashes introduce a host. Taken for a local path, this
    // would name a file under "/nas.local:445".
    const auto url = Url::parseReference("//nas.local:445/Music/%E9%9F%B3.flac?x=1");
    ASSERT_TRUE(url);
    EXPECT_FALSE(url->isEmpty());
    EXPECT_FALSE(url->isFileUrl());
    EXPECT_EQ(url->scheme(), "");
    EXPECT_EQ(url->host(), "nas.local");
    EXPECT_EQ(url->path(), "/Music/音.flac");
    EXPECT_EQ(url->query(), "x=1");
    EXPECT_EQ(url->absoluteString(), "//nas.local:445/Music/%E9%9F%B3.flac?x=1");
    // Texts with a scheme parse as before; other relative texts and blanks are refused.
    EXPECT_EQ(Url::parseReference("https://a.org/x")->host(), "a.org");
    // A single slash or a bare name has no host, and the third text has a blank inside the host.
    for (const char* text : {"/abs/path", "relative", "//a b/c", ""}) {
        EXPECT_FALSE(Url::parseReference(text)) << text;
    }
}

TEST(Url, RejectsTextsThatAreNotUrls) {
    // A file URL whose path decodes to a NUL names no file; a stream's escapes are its server's.
    for (const char* text : {"", "no scheme", "/abs/path", ":x", "1http://a", "http://a b", "file:%00",
                             "FILE:///m/a.flac%00.mp3"}) {
        EXPECT_FALSE(Url::parse(text)) << text;
    }
    EXPECT_TRUE(Url::parse("https://h.example/a%00b"));
    // The length 14 is needed: 9 characters, the NUL, then 4 more. Built without it, the string
    // would end at the NUL and become the acceptable path "/m/a.flac".
    EXPECT_FALSE(Url::fromLocalPath(std::string("/m/a.flac\0.mp3", 14)));
    EXPECT_EQ(Url::fromLocalPath("/m/a b.flac")->absoluteString(), "file:///m/a%20b.flac");
}

// The door for local paths from outside: absolute and lexically normal, a relative path only
// under a folder, and no NUL or empty path.
TEST(Url, ALocalPathFromOutsideIsAbsoluteAndLexicallyNormal) {
    // An absolute path ignores the folder. For a relative one the two are joined and then
    // normalised: "../x/./a.flac" under "/w/here/" steps back over "here" and gives "/w/x/a.flac".
    // Steps above the root stay at the root, and a trailing slash is dropped. A relative folder is
    // no help, so that case is refused.
    const struct {
        std::string path;
        std::string folder;
        std::optional<std::string> made; // the URL's path, none when refused
    } cases[] = {
        {"/m/a.flac", "", "/m/a.flac"},
        {"/m/./lists/../a.flac", "", "/m/a.flac"},
        {"//m//sub/", "", "/m/sub"},
        {"/../../a.flac", "", "/a.flac"},
        {"/", "", "/"},
        {"a.flac", "/w", "/w/a.flac"},
        {"../x/./a.flac", "/w/here/", "/w/x/a.flac"},
        {"/m/a.flac", "/w", "/m/a.flac"},
        {"a.flac", "", std::nullopt},
        {"a.flac", "relative", std::nullopt},
        {"", "/w", std::nullopt},
        {std::string("/m/a.flac\0.mp3", 14), "", std::nullopt},
        {"a.flac", std::string("/w\0x", 4), std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<Url> url = Url::fromLocalPath(c.path, c.folder);
        // Stops the test on a mismatch, so that `c.made` is only dereferenced below when it holds
        // a path.
        ASSERT_EQ(url.has_value(), c.made.has_value()) << c.path << " under " << c.folder;
        if (url) {
            EXPECT_TRUE(url->isFileUrl());
            EXPECT_EQ(url->path(), *c.made) << c.path << " under " << c.folder;
            EXPECT_EQ(*url, Url::fromFilePath(*c.made));
        }
    }
}

TEST(Url, MalformedPercentSequencesAreKept) {
    EXPECT_EQ(percent::decode("100%"), "100%");
    // "zz" are not hex digits, so that percent sign stays as text, and decoding goes on: the valid
    // %41 after it still becomes "A".
    EXPECT_EQ(percent::decode("%zz%41"), "%zzA");
    EXPECT_EQ(percent::decode("%4"), "%4");
}

TEST(Numbers, RoundHalfAwayFromZero) {
    EXPECT_EQ(roundHalfAway(2.5), 3);
    EXPECT_EQ(roundHalfAway(-2.5), -3);
    // 0.125 is exact in binary and therefore a true tie; rounding half to even would give 0.12.
    EXPECT_EQ(numtext::fixed(0.125, 2), "0.13");
    EXPECT_EQ(numtext::fixed(-0.125, 2), "-0.13");
    // A negative value that rounds to zero loses its sign, so no "-0.00" reaches the text.
    EXPECT_EQ(numtext::fixed(-0.001, 2), "0.00");
    EXPECT_EQ(numtext::fixed(1234.5, 0), "1235");
}

// In C++ a cast from a double outside the integer range is undefined behaviour, so these helpers
// have to test the range first. Infinities and huge values end at the nearest limit, and NaN,
// which has no nearest limit, gives the fallback passed in, here -7.
TEST(Numbers, ClampingConversionsNeverOverflow) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(clampToInt<int64_t>(inf), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(clampToInt<int64_t>(-inf), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(clampToInt<int>(std::nan(""), -7), -7);
    EXPECT_EQ(clampToInt<int>(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(roundToInt<int>(-3.5), -4);
}

TEST(Numbers, StrictParser) {
    // Each text has two expectations, one for each syntax; an empty one means refusal. "1e3" is
    // refused as a plain decimal but gives 1000 when exponents are allowed.
    struct Case {
        const char* text;
        std::optional<double> decimal;
        std::optional<double> withExponent;
    };
    // Several refused texts are ones `strtod` would take at least in part: leading blanks, hex,
    // "inf", "nan", or the "1" of "1,5". The whole text has to match, and an overflow such as
    // 1e999 is refused instead of becoming infinity.
    const Case cases[] = {
        {"12", 12, 12},    {"-3.5", -3.5, -3.5},  {"+0.25", 0.25, 0.25}, {".5", 0.5, 0.5}, {"5.", 5, 5},
        {"1e3", {}, 1000}, {"2.5E-2", {}, 0.025}, {"", {}, {}},          {"-", {}, {}},    {".", {}, {}},
        {" 1", {}, {}},    {"1 ", {}, {}},        {"0x10", {}, {}},      {"inf", {}, {}},  {"nan", {}, {}},
        {"1,5", {}, {}},   {"1e999", {}, {}},     {"1e", {}, {}},        {"--1", {}, {}},  {"+-1", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseNumber(c.text), c.decimal) << c.text;
        EXPECT_EQ(parseNumber(c.text, NumberSyntax::withExponent), c.withExponent) << c.text;
    }
    EXPECT_EQ(parseInteger("-42"), -42);
    EXPECT_EQ(parseInteger("+7"), 7);
    // Twenty nines exceed even the unsigned 64-bit range, so the result is empty and not a clamped
    // limit.
    EXPECT_FALSE(parseInteger("99999999999999999999"));
    EXPECT_FALSE(parseInteger("1.0"));
    EXPECT_FALSE(parseInteger(""));
}

TEST(UnicodeText, CanonicalEquivalenceAndTrimming) {
    EXPECT_TRUE(text::canonicallyEqual("caf\u00e9", "cafe\u0301"));
    EXPECT_FALSE(text::canonicallyEqual("Cafe", "cafe"));
    // The ideographic space and the no-break space count as spaces here. Line breaks do not, and
    // only `trimWhitespace` removes them.
    EXPECT_EQ(text::trimSpaces("\t\u3000 歌\u00a0 "), "歌");
    EXPECT_EQ(text::trimSpaces("a\n"), "a\n");
    EXPECT_EQ(text::trimWhitespace("\n a \r\n"), "a");
    // Plain ASCII: the same sets, the inner blanks kept.
    EXPECT_EQ(text::trimSpaces(" \ta b\t "), "a b");
    EXPECT_EQ(text::trimSpaces(" \t "), "");
    // Vertical tab and form feed are trimmed, but the control character at the end is not in the
    // set, so the blank before it stays too.
    EXPECT_EQ(text::trimWhitespace("\v\f x \x1c"), "x \x1c");
}

TEST(UnicodeText, GraphemesCountUserCharacters) {
    // Five code points, three emoji and two joiners, make one user-visible character. With the
    // accented "e" and the "x" the count is 3, and cutting at 2 keeps both joined sequences whole.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // one family emoji
    EXPECT_EQ(text::graphemeCount(family + "e\u0301x"), 3u);
    EXPECT_EQ(text::truncateGraphemes(family + "e\u0301x", 2), family + "e\u0301");
    EXPECT_EQ(text::truncateGraphemes("ab", 5), "ab");
}

TEST(UnicodeText, MatchOffsetsAreUtf8ByteOffsetsAcrossMultiByteText) {
    // The characters before the brackets take 2, 3 and 4 bytes, so the matches begin at bytes 2, 8
    // and 16. Offsets in UTF-16 units would be 1, 5 and 11 and would cut the text in the wrong
    // places.
    const std::string text = "é[1]中[22]😀[3]";
    const auto matches = text::Regex("\\[(\\d+)\\]").allMatches(text);
    ASSERT_EQ(matches.size(), 3u);
    size_t from = 0;
    for (const auto& match : matches) {
        const size_t at = text.find('[', from);
        EXPECT_EQ(match.begin, at);
        EXPECT_EQ(match.end, text.find(']', at) + 1);
        EXPECT_EQ("[" + *match.groups[1] + "]", text.substr(match.begin, match.end - match.begin));
        // The next search starts behind this match, so each match is paired with its own bracket.
        from = match.end;
    }
}

TEST(UnicodeText, UnicodeRegexClasses) {
    const text::Regex prefix("^\\s*\\d{1,3}\\s*[-.、 ]\\s*");
    ASSERT_TRUE(prefix.isValid());
    EXPECT_EQ(prefix.replaceAll("０３、歌", ""), "歌"); // full-width digits are digits
    const auto m = prefix.firstMatch("12 - x");
    ASSERT_TRUE(m);
    // The match covers "12", a blank, the hyphen and the blank after it: 5 bytes, leaving "x".
    EXPECT_EQ(m->end, 5u);
    // The second alternative matched, so the first group took no part. It is reported as absent,
    // which differs from a group that matched empty text.
    EXPECT_EQ(text::Regex("(a)|(b)").firstMatch("b")->groups[1], std::nullopt);
    // The replacement is inserted literally: "$1" is no group reference and the backslash no
    // escape.
    EXPECT_EQ(text::Regex("x").replaceAll("axa", "$1\\"), "a$1\\a");
    EXPECT_FALSE(text::Regex("(").isValid());
}

TEST(UnicodeText, Utf8Validation) {
    EXPECT_TRUE(text::isValidUtf8("plain ascii"));
    EXPECT_TRUE(text::isValidUtf8("歌 \U0001F3B5"));
    // Checking lead and continuation bytes alone is not enough: the list also holds overlong
    // forms, an encoded surrogate and a value above U+10FFFF, besides a sequence cut short and
    // bytes that cannot start one.
    for (const char* bad :
         {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\xAD", "\x80", "\xFF"}) {
        EXPECT_FALSE(text::isValidUtf8(bad)) << bad;
    }
}

TEST(UnicodeText, Utf8SequenceLengthAtEachStart) {
    // Characters of 1, 2, 3 and 4 bytes start at offsets 0, 1, 3 and 6. Zero stands for "no valid
    // sequence starts here", which also covers the offset just past the end.
    const std::string_view mixed = "a\xC3\xA9\xE6\xAD\x8C\xF0\x9F\x8E\xB5";
    EXPECT_EQ(text::utf8SequenceLength(mixed, 0), 1u);
    EXPECT_EQ(text::utf8SequenceLength(mixed, 1), 2u);
    EXPECT_EQ(text::utf8SequenceLength(mixed, 3), 3u);
    EXPECT_EQ(text::utf8SequenceLength(mixed, 6), 4u);
    EXPECT_EQ(text::utf8SequenceLength(mixed, 2), 0u); // a continuation byte
    EXPECT_EQ(text::utf8SequenceLength(mixed, mixed.size()), 0u);
    for (const char* bad :
         {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\xAD", "\xFF"}) {
        EXPECT_EQ(text::utf8SequenceLength(bad, 0), 0u) << bad;
    }
}

TEST(UnicodeText, NaturalOrder) {
    // Digit runs compare as numbers, 2 before 10; character by character, "1" would sort before
    // "2" and reverse them.
    EXPECT_LT(text::naturalCompare("Track 2", "Track 10"), 0);
    EXPECT_GT(text::naturalCompare("b", "a"), 0);
    EXPECT_EQ(text::naturalCompareCaseInsensitive("ABC", "abc"), 0);
    EXPECT_NE(text::naturalCompare("ABC", "abc"), 0);
}

TEST(Uuid, VersionFourForm) {
    const std::string a = makeUuid();
    EXPECT_TRUE(isUuidText(a));
    // Index 14 follows two groups of 8 and 4 digits and their hyphens; the version digit stands
    // there.
    EXPECT_EQ(a[14], '4');
    EXPECT_NE(a, makeUuid());
    EXPECT_FALSE(isUuidText("not-a-uuid"));
}

// GoogleTest builds a new fixture object for every test, so no test sees the files of another.
// `folder` has to be declared before `dir`, because members are initialised in declaration order
// and `dir` is taken from it.
class DocumentFileTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    const fs::path dir = folder.path();
};

TEST_F(DocumentFileTest, WritesAtomicallyIntoNewFolders) {
    const fs::path target = dir / "a" / "b" / "doc.json";
    ASSERT_EQ(DocumentFile::write(target, "{\"x\":1}"), WriteError::none);
    EXPECT_EQ(DocumentFile::read(target), "{\"x\":1}");
    // The second write goes over an existing document, the first into folders that had to be
    // created. Counting the directory entries afterwards covers both.
    ASSERT_EQ(DocumentFile::write(target, "{}"), WriteError::none);
    EXPECT_EQ(DocumentFile::read(target), "{}");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(target.parent_path())) {
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file may be left behind";
}

TEST_F(DocumentFileTest, FailedWriteLeavesTheOldDocument) {
    const fs::path target = dir / "doc.json";
    ASSERT_EQ(DocumentFile::write(target, "old"), WriteError::none);
    fs::create_directory(dir / "blocker");
    EXPECT_NE(DocumentFile::write(dir / "blocker", "new"), WriteError::none) << "a folder cannot be replaced";
    // "doc.json" is a file, so it cannot serve as the parent folder. The failure must leave its
    // content alone, as the read below confirms.
    EXPECT_EQ(DocumentFile::write(dir / "doc.json" / "x.json", "new"), WriteError::createFolder);
    EXPECT_EQ(DocumentFile::read(target), "old");
    EXPECT_FALSE(DocumentFile::read(dir / "missing.json"));
}

TEST_F(DocumentFileTest, FolderDoesNotReadAsAnEmptyDocument) {
    fs::create_directory(dir / "folder.json");
    // Opening a folder as a stream can succeed on some systems and yield no bytes. It must give no
    // value at all, since a truly empty document reads as "".
    EXPECT_FALSE(DocumentFile::read(dir / "folder.json"));
    ASSERT_EQ(DocumentFile::write(dir / "empty.json", ""), WriteError::none);
    EXPECT_EQ(DocumentFile::read(dir / "empty.json"), "");
}

TEST_F(DocumentFileTest, DamagedDocumentIsMovedAsideOnce) {
    const fs::path target = dir / "playlists.json";
    ASSERT_EQ(DocumentFile::write(target, "{broken"), WriteError::none);
    // The stamp in the file name is local time. Building the instant from local fields through
    // `mktime` makes the expected name the same in every time zone. Months count from 0, so 11
    // appears as 12, and -1 lets the library decide about daylight saving time.
    std::tm when{};
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 15;
    when.tm_hour = 19;
    when.tm_min = 5;
    when.tm_sec = 9;
    when.tm_isdst = -1;
    const auto now = std::chrono::system_clock::from_time_t(std::mktime(&when));
    const auto moved = DocumentFile::moveAside(target, now);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->filename(), "playlists.damaged-20261215-190509.json");
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(DocumentFile::read(*moved), "{broken");
    ASSERT_EQ(DocumentFile::write(target, "{again"), WriteError::none);
    // The same instant is passed again, so the plain name is already taken and another one has to
    // be found.
    const auto second = DocumentFile::moveAside(target, now);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *moved) << "an earlier damaged copy is never replaced";
    EXPECT_FALSE(DocumentFile::moveAside(dir / "missing.json", now));
}

TEST_F(DocumentFileTest, MoveAsideNeverReplacesAnEarlierCopy) {
    const fs::path target = dir / "session.json";
    // One instant is used for the prepared names and for the move; a second reading of the clock
    // could give a different stamp and a free name.
    const auto now = std::chrono::system_clock::now();
    const fs::path first = DocumentFile::damagedName(target, now);
    std::ofstream(first) << "copy 1";
    // Together with the plain name, the suffixes -2 to -99 occupy all 99 names that are tried.
    for (int n = 2; n < 100; ++n) {
        fs::path other = first;
        other.replace_filename(first.stem().string() + "-" + std::to_string(n) + ".json");
        std::ofstream(other) << "copy " << n;
    }
    ASSERT_EQ(DocumentFile::write(target, "{newest"), WriteError::none);
    // With no free name the move gives up and the document stays where it is. The last read shows
    // that the final candidate, -99, was not overwritten either.
    EXPECT_FALSE(DocumentFile::moveAside(target, now)) << "every name is taken";
    EXPECT_EQ(DocumentFile::read(target), "{newest");
    fs::path last = first;
    last.replace_filename(first.stem().string() + "-99.json");
    EXPECT_EQ(DocumentFile::read(last), "copy 99");
}
