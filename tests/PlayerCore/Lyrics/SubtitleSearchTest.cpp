// Tests of the subtitle search rules: the movie hash against an independent Python implementation,
// search words from file names, addresses, reading and merging answers, the browser searches,
// decoding downloaded bytes and the names subtitles are saved and found again under.
#include "PlayerCore/Lyrics/SubtitleSearch.h"

#include "Support/ChildProcess.h"
#include "Support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <random>

using namespace quarl;
namespace fs = std::filesystem;
using Result = SubtitleSearch::Result;

namespace {

// The movie hash as the service documents it, written apart from the player's code.
const char* pythonHash = R"(import os, struct, sys
p = sys.argv[1]
size = os.path.getsize(p)
h = size
with open(p, 'rb') as f:
    for offset in (0, size - 65536):
        f.seek(offset)
        block = f.read(65536)
        for (word,) in struct.iter_unpack('<Q', block[:len(block) // 8 * 8]):
            h = (h + word) % (1 << 64)
print('%016x' % h)
)";

// The stream is a temporary, so it is flushed and closed at the end of its statement and the whole
// file is on disk before the path is returned. Binary mode keeps the bytes exactly as given, which
// the hash tests depend on. A failed write is not reported here; it shows up as a failed check in
// the caller.
fs::path writeBytes(const test::TempFolder& folder, const std::string& name, const std::string& bytes) {
    const fs::path file = folder / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
}

// The C++ standard fixes the output of mt19937 for a given seed, so the same size and seed give
// the same bytes on each run and platform, and a failing hash can be reproduced. Each draw
// supplies one byte from its low eight bits.
std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

} // namespace

// Both sides hash the same file on disk, the player in this process and the script in a child
// process, so a shared mistake in the player's code cannot hide. The test needs Python 3 at the
// fixed path below.
TEST(SubtitleSearch, MovieHashAgreesWithAnIndependentImplementation) {
    test::TempFolder folder("subtitle-hash");
    // Exactly one block (head and tail are the same block), a tail that is not word-aligned with
    // the head, and a file far larger than both blocks.
    for (const size_t size : {size_t{65536}, size_t{65536 + 13}, size_t{3 * 65536 + 5}, size_t{1'000'003}}) {
        // The size also serves as the seed and as part of the name, so each round has its own
        // content and its own file. With 65536 + 13 bytes the tail block starts at offset 13, so
        // its 8-byte words straddle those of the head and nearly all bytes are counted twice.
        const fs::path file = writeBytes(folder, "m" + std::to_string(size) + ".bin", randomBytes(size, size));
        // With -c the script is passed as text, and the argument after it reaches the script as
        // sys.argv[1].
        const auto python = test::runChild({"/usr/bin/python3", "-c", pythonHash, file.string()});
        ASSERT_TRUE(python.ok()) << python.errors;
        const auto hash = SubtitleSearch::osdbHash(file);
        ASSERT_TRUE(hash) << size;
        // Python's print ends its output with a line break, so one is added to the player's hash
        // before comparing.
        EXPECT_EQ(*hash + "\n", python.output) << size;
    }
}

TEST(SubtitleSearch, MovieHashNeedsAFullBlock) {
    test::TempFolder folder("subtitle-hash");
    // 65535 bytes is one short of a block. The answer is no value rather than a hash over a
    // partial block, and an unreadable path on the next check gives no value in the same way.
    EXPECT_FALSE(SubtitleSearch::osdbHash(writeBytes(folder, "short.bin", std::string(65535, 'x'))));
    EXPECT_FALSE(SubtitleSearch::osdbHash(folder / "missing.bin"));
    // 64 KiB of zeros: the size alone.
    EXPECT_EQ(SubtitleSearch::osdbHash(writeBytes(folder, "zeros.bin", std::string(65536, '\0'))),
              std::optional<std::string>("0000000000010000"));
    // The sum wraps modulo 2^64.
    EXPECT_EQ(SubtitleSearch::osdbHash(16, std::string(8, '\xff'), std::string(8, '\xff')), "000000000000000e");
}

// Separators and brackets become single blanks, the extension goes, and release words such as
// 1080p or BluRay are left out while the year stays. A name made only of such words gives an empty
// query, so callers must expect one. "Dvd.Night" shows that a title word resembling a release word
// can survive, and "DDP5.1" that a dot splits a word whose halves both stay.
TEST(SubtitleSearch, SearchWordsFromFileNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"The.Matrix.1999.1080p.BluRay.x264.mkv", "The Matrix 1999"},
        {"Movie_Name_(2019)_[WEB-DL].mp4", "Movie Name 2019"},
        {"Some.Movie.2020.EXTENDED.720p.mkv", "Some Movie 2020"},
        {"1080p.mkv", ""},
        {"Show.DDP5.1.mkv", "Show DDP5 1"},
        {"Dvd.Night.mkv", "Dvd Night"},
        {"流浪地球.2019.HEVC.mkv", "流浪地球 2019"},
        {"  Spaced   Out  .avi", "Spaced Out"},
        {"NoExtension", "NoExtension"},
    };
    for (const auto& [name, words] : cases) {
        EXPECT_EQ(SubtitleSearch::cleanQuery(name), words) << name;
    }
}

TEST(SubtitleSearch, RequestAddresses) {
    // The base carries no trailing slash, because the address builders put one before each segment
    // they append.
    const std::string base = "https://rest.example/search";
    // The query is put in lower case before escaping, and a blank becomes %20 rather than a plus
    // sign, since the words stand in the path and not in a query string.
    EXPECT_EQ(SubtitleSearch::queryURL(base, "Tears of Steel", "eng"),
              base + "/query-tears%20of%20steel/sublanguageid-eng");
    // Letters of every script are UTF-8 on the wire; punctuation and slashes are escaped.
    EXPECT_EQ(SubtitleSearch::queryURL(base, "地球/2", "chi"),
              base + "/query-%E5%9C%B0%E7%90%83%2F2/sublanguageid-chi");
    // Size and hash travel together: the size is written in decimal and the hash is passed on
    // unchanged.
    EXPECT_EQ(SubtitleSearch::hashURL(base, "0123456789abcdef", 1234567, "zht"),
              base + "/moviebytesize-1234567/moviehash-0123456789abcdef/sublanguageid-zht");
}

// Six records go in and three come out, in their original order. The second lacks a file name, the
// third lacks a link and the fourth has a format that is not accepted; each is dropped alone
// without spoiling its neighbours.
TEST(SubtitleSearch, ReadsAnswers) {
    const std::string body = R"([
      {"SubFileName":"a.srt","SubDownloadLink":"https://d/a.gz","SubFormat":"SRT","LanguageName":"Chinese",
       "SubLanguageID":"chi","SubDownloadsCnt":"120","MovieName":"Film","MovieYear":"2001",
       "SubEncoding":"GB18030","MatchedBy":"moviehash"},
      {"SubDownloadLink":"https://d/nofile.gz","SubFormat":"srt"},
      {"SubFileName":"nolink.srt","SubFormat":"srt"},
      {"SubFileName":"b.smi","SubDownloadLink":"https://d/b.gz","SubFormat":"smi"},
      {"SubFileName":"c.ass","SubDownloadLink":"https://d/c.gz","SubFormat":"ass","SubDownloadsCnt":"12a",
       "MatchedBy":"fulltext","LanguageName":7},
      {"SubFileName":"d.vtt","SubDownloadLink":"https://d/d.gz","SubFormat":"vtt","SubDownloadsCnt":"+5"}
    ])";
    // False marks the answer as coming from a text request, so each record's own MatchedBy field
    // decides whether it counts as a hash match.
    const auto text = SubtitleSearch::parse(body, false);
    // The count is asserted, not just expected, because the checks below index into the list.
    ASSERT_EQ(text.size(), 3u);
    // The format is lower-cased from "SRT" and the download count is read from a string. The
    // braces fill Result by position, so reordering its fields breaks this line and the round trip
    // test at the end.
    EXPECT_EQ(text[0], (Result{"a.srt", "Chinese", "chi", "srt", "https://d/a.gz", 120, "Film", "2001", "GB18030", true}));
    EXPECT_EQ(text[1].fileName, "c.ass");
    // "12a" is not a number as a whole, so the count becomes 0 and not 12. The numeric
    // LanguageName likewise becomes empty text; a bad optional field does not cost the record.
    EXPECT_EQ(text[1].downloads, 0);
    EXPECT_EQ(text[1].language, "");
    EXPECT_FALSE(text[1].matchedByHash);
    // The count "+5" is accepted with its leading sign.
    EXPECT_EQ(text[2].downloads, 5);
    // This record has no MatchedBy at all, which counts as not matched by hash.
    EXPECT_FALSE(text[2].matchedByHash);
    // From a hash request every record is a hash match.
    for (const Result& r : SubtitleSearch::parse(body, true)) {
        // This includes the record whose MatchedBy says "fulltext": the flag passed to parse
        // overrides the field.
        EXPECT_TRUE(r.matchedByHash) << r.fileName;
    }
    // Not an array of objects, or no JSON at all: nothing.
    for (const char* bad : {R"({"SubFileName":"a.srt","SubDownloadLink":"x","SubFormat":"srt"})",
                            R"([{"SubFileName":"a.srt","SubDownloadLink":"x","SubFormat":"srt"}, 3])", "<html>",
                            ""}) {
        // The second case starts with a complete record, yet the stray 3 after it voids the whole
        // answer. That is stricter than for an object with missing fields, which is merely
        // skipped.
        EXPECT_TRUE(SubtitleSearch::parse(bad, false).empty()) << bad;
    }
}

TEST(SubtitleSearch, MergePutsHashMatchesFirstThenDownloads) {
    // Builds a record with only the fields that merging looks at, using the link as the file name
    // too.
    auto r = [](std::string link, int64_t downloads, bool hash) {
        Result result;
        // The name must be copied before the next line moves the link away.
        result.fileName = link;
        result.downloadLink = std::move(link);
        result.downloads = downloads;
        result.matchedByHash = hash;
        return result;
    };
    // The hash matches are given in ascending order of downloads, so the expected order is reached
    // only if merge sorts them itself.
    const std::vector<Result> byHash{r("h3", 3, true), r("shared", 10, true)};
    // "shared" is in both lists with different counts, which reveals which copy is kept. The two
    // entries with 7 downloads check that ties keep their input order.
    const std::vector<Result> byText{r("t5000", 5000, false), r("shared", 99, false), r("t7", 7, false),
                                     r("t7b", 7, false)};
    const auto merged = SubtitleSearch::merge(byHash, byText);
    std::vector<std::string> order;
    for (const Result& m : merged) {
        order.push_back(m.downloadLink + ":" + std::to_string(m.downloads));
    }
    // h3 with 3 downloads comes before t5000 with 5000, because a hash match outranks popularity.
    // "shared" keeps the count 10 of its hash record; the text copy with 99 is discarded as a
    // duplicate of the same link.
    EXPECT_EQ(order, (std::vector<std::string>{"shared:10", "h3:3", "t5000:5000", "t7:7", "t7b:7"}));
    EXPECT_TRUE(merged[0].matchedByHash);
}

TEST(SubtitleSearch, BrowserSearches) {
    SubtitleSites sites{"", "https://os.example", "https://hd.example", "https://zmk.example", "https://as.example"};
    // The ampersand is in the words on purpose: left unescaped, it would end the parameter early
    // on the sites that take the words in a query string.
    const auto searches = SubtitleSearch::webSearches(sites, "流浪 & 地球");
    ASSERT_EQ(searches.size(), 4u);
    const std::string q = "%E6%B5%81%E6%B5%AA%20%26%20%E5%9C%B0%E7%90%83";
    // The list has a fixed order, and each entry pairs the name of a site with the finished
    // address.
    EXPECT_EQ(searches[0], std::make_pair(std::string("OpenSubtitles"),
                                          "https://os.example/zh/search2/sublanguageid-chi,eng/moviename-" + q));
    EXPECT_EQ(searches[1], std::make_pair(std::string("SubHD"), "https://hd.example/search/" + q));
    EXPECT_EQ(searches[2], std::make_pair(std::string("字幕库 zimuku"), "https://zmk.example/search?q=" + q));
    EXPECT_EQ(searches[3], std::make_pair(std::string("伪射手 assrt"), "https://as.example/sub/?searchword=" + q));
    // An empty field still lists the four sites, each ending in an empty query.
    const auto empty = SubtitleSearch::webSearches(sites, "");
    ASSERT_EQ(empty.size(), 4u);
    EXPECT_EQ(empty[3].second, "https://as.example/sub/?searchword=");
}

// Covers the order in which encodings are tried: valid UTF-8 and a byte order mark need no hint, a
// Big5 hint puts Big5 ahead of GB 18030, and Windows-1252 is reached when the others do not fit.
TEST(SubtitleSearch, DecodesByTheEncodingList) {
    struct Case {
        std::string bytes;
        std::string hint;
        // Optional to match what decodeText returns, so that empty text stays distinct from no
        // text: the first case expects an empty string, not a missing value.
        std::optional<std::string> text;
    };
    const std::string gb = "\x81\x40\xd7\xd6";        // 丂字 in GB 18030, not valid Big5
    const std::string big5 = "\xa7\x41\xa6\x6e";      // 你好 in Big5 (also valid GB 18030)
    // In the second case the bytes are valid UTF-8, so the CP1252 hint has no effect. In the
    // UTF-16 case the bytes 60 4f after the mark are U+4F60 in little-endian order. In the last
    // one e9 is followed by 21, which is no valid second byte in GB 18030, so decoding falls
    // through to Windows-1252.
    const Case cases[] = {
        {"", "", std::string()},
        {"1\n00:00:01,000 --> 00:00:02,000\n好\n", "CP1252", std::string("1\n00:00:01,000 --> 00:00:02,000\n好\n")},
        {gb, "", std::string("丂字")},
        {gb, "cp950", std::string("丂字")}, // tried as Big5 first, which it is not
        {big5, "BIG5", std::string("你好")},
        {big5, "950", std::string("你好")},
        {std::string("\xff\xfe\x60\x4f\x7d\x59", 6), "", std::string("你好")}, // UTF-16 with its mark
        {"caf\xe9!", "", std::string("café!")},                              // Windows-1252
    };
    for (const Case& c : cases) {
        // The label gives the number of bytes rather than the bytes, which need not be printable
        // text.
        EXPECT_EQ(SubtitleSearch::decodeText(c.bytes, c.hint), c.text) << c.hint << " " << c.bytes.size();
    }
    // Without a hint Big5 bytes that are also GB 18030 read as GB 18030.
    const auto unhinted = SubtitleSearch::decodeText(big5, "");
    ASSERT_TRUE(unhinted);
    // Only the difference is checked: the text is readable but wrong, which is why the hint from
    // the search answer has to be handed on to decodeText.
    EXPECT_NE(*unhinted, "你好");
}

TEST(SubtitleSearch, SavedNamesAreSafe) {
    auto with = [](std::string language, std::string format) {
        Result r;
        // No expected name below contains any part of this path: the saved name is built from the
        // key, the language and the format alone.
        r.fileName = "../../../etc/evil.srt";
        r.languageID = std::move(language);
        r.format = std::move(format);
        return r;
    };
    // A language is used when it is two or three lower-case letters, as "en" and "chi" are;
    // otherwise "sub" takes its place and the file can still be saved. An unknown format has no
    // such substitute and gives no name at all.
    const std::tuple<std::string, std::string, std::optional<std::string>> cases[] = {
        {"chi", "srt", "Film-1a2b3c4d.chi.srt"},
        {"en", "vtt", "Film-1a2b3c4d.en.vtt"},
        {"", "ass", "Film-1a2b3c4d.sub.ass"},
        {"../..", "srt", "Film-1a2b3c4d.sub.srt"},
        {"CHI", "srt", "Film-1a2b3c4d.sub.srt"},
        {"chin", "srt", "Film-1a2b3c4d.sub.srt"},
        {"c/i", "srt", "Film-1a2b3c4d.sub.srt"},
        {"chi", "exe", std::nullopt},
        {"chi", "srt/../x", std::nullopt},
    };
    for (const auto& [language, format, name] : cases) {
        EXPECT_EQ(SubtitleSearch::savedFileName("Film-1a2b3c4d", with(language, format)), name)
            << language << " " << format;
    }
}

// The key must be followed directly by a dot, which excludes "Film-1a2b3c4d-2" and
// "Film-1a2b3c4dX" although both begin with the key. The last extension must be that of a subtitle
// in either case, so ".part" and ".txt" drop out while ".ASS" stays.
TEST(SubtitleSearch, FindsTheSavedSubtitlesOfOneKey) {
    const std::vector<std::string> names{"Film-1a2b3c4d.whisper.srt", "Film-1a2b3c4d.chi.srt",
                                         "Film-1a2b3c4d.whisper.srt.part", "Other-00000000.chi.srt",
                                         "Film-1a2b3c4d-2.chi.srt",   "Film-1a2b3c4dX.eng.srt",
                                         "Film-1a2b3c4d.eng.ASS",     "Film-1a2b3c4d.chi.txt"};
    // The names come back sorted, not in folder order: the whisper file is first in the input and
    // last here.
    EXPECT_EQ(SubtitleSearch::savedSubtitleNames(names, "Film-1a2b3c4d"),
              (std::vector<std::string>{"Film-1a2b3c4d.chi.srt", "Film-1a2b3c4d.eng.ASS",
                                        "Film-1a2b3c4d.whisper.srt"}));
}

TEST(SubtitleSearch, ResultDocumentRoundTrip) {
    const Result r{"a.srt", "Chinese", "chi", "srt", "https://d/a.gz", 12, "Film", "2001", "UTF-8", true};
    EXPECT_EQ(SubtitleResult::fromJson(r.toJson()), std::optional<Result>(r));
    nlohmann::json missing = r.toJson();
    // A stored record must be complete. Unlike parse, which accepts a service answer without an
    // encoding, fromJson refuses the record instead of filling the gap.
    missing.erase("encoding");
    EXPECT_FALSE(SubtitleResult::fromJson(missing));
}
