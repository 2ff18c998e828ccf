// Tests of the subtitle service against a loopback server standing in for OpenSubtitles: hash and
// text requests in every language, merging and errors, and downloads (gzip and plain, a link that
// is not https, a hostile record, an empty body, a gzip bomb) saved as UTF-8 and read back by
// ffprobe.
#include "Online/SubtitleSettings.h"

#include "Online/Runtime/Runtime.h"
#include "Online/Services/SubtitleService.h"
#include "PlayerCore/Lyrics/SubtitleSearch.h"

#include "Support/ChildProcess.h"
#include "Support/TempFolder.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using quarl::testing::LoopbackHttp;

using namespace quarl;
using quarl::test::TempFolder;
namespace fs = std::filesystem;
using Reply = LoopbackHttp::Reply;
using Request = LoopbackHttp::Request;

namespace {

// Harness hands this to the service, and the first search test expects the same bytes back in two
// request headers, so both sides must use this constant.
const QByteArray userAgent = "Varel/2.5 (KELMO local music player for Linux)";
// The request counts in the tests follow from these four codes: a text search sends four requests,
// and a search by hash and text sends eight. Adding a language changes those counts.
const std::vector<std::string> languages{"chi", "zht", "zhe", "eng"};
// The cues start at 0.1 s and 1.0 s, which the ffprobe check looks for as 0.100000 and 1.000000.
// The Chinese text has different bytes in GB18030 and UTF-8, so a download saved without
// conversion would not compare equal to this string.
const std::string srtText = "1\n00:00:00,100 --> 00:00:00,900\n你好，世界\n\n2\n00:00:01,000 --> 00:00:01,800\n第二句\n";

// Builds one JSON object by pasting the arguments between quotes. Nothing is escaped, so an
// argument must not contain a quote or a backslash. The caller adds the square brackets and the
// commas that make an array of records.
QByteArray record(const QByteArray& name, const QByteArray& language, const QByteArray& link,
                  const QByteArray& downloads = "1", const QByteArray& format = "srt",
                  const QByteArray& encoding = "UTF-8") {
    return R"({"SubFileName":")" + name + R"(","SubLanguageID":")" + language + R"(","LanguageName":"L-)" +
           language + R"(","SubFormat":")" + format + R"(","SubDownloadLink":")" + link +
           R"(","SubDownloadsCnt":")" + downloads + R"(","SubEncoding":")" + encoding + R"("})";
}

// Binary mode keeps the bytes as they are on disk, so a comparison also covers line ends. A file
// that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The bytes gzip itself makes of `bytes`.
QByteArray gzipped(const TempFolder& temp, const std::string& bytes, const std::string& name = "plain") {
    const fs::path file = temp / name;
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before gzip reads it.
    std::ofstream(file, std::ios::binary) << bytes;
    // "-c" sends the result to standard output, and "-n" leaves the file name and time out of the
    // header, so the bytes depend on the content alone.
    const auto zipped = test::runChild({"gzip", "-c", "-n", file.string()});
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(zipped.ok()) << zipped.errors;
    return QByteArray::fromStdString(zipped.output);
}

// Owns everything one test needs. Members are destroyed in reverse order, so the service goes
// first, while the gate, the server and the folder it was set up with still exist. The folder
// callback captures `this`, so a Harness must stay where it was built.
struct Harness {
    LoopbackHttp server;
    NetGate gate{false};
    TempFolder temp{"subtitle-service"};
    fs::path folder = temp / "runtime" / "subtitles";
    std::unique_ptr<SubtitleService> service;

    // With `allowLoopback` false the server's own plain http links count as forbidden, which lets
    // a test check the refusal without a second host.
    explicit Harness(bool allowLoopback = true) {
        SubtitleService::Settings settings;
        settings.searchBase = server.base().toStdString() + "/search";
        settings.userAgent = userAgent;
        // The folder is made when the service asks for it, not when the harness is built. Tests of
        // failed downloads may therefore find no folder at all.
        settings.folder = [this] {
            fs::create_directories(folder);
            return folder;
        };
        settings.allowLoopbackDownloads = allowLoopback;
        service = std::make_unique<SubtitleService>(settings, gate);
    }

    // A media file of `size` bytes.
    Url media(const std::string& name, size_t size) {
        const fs::path file = temp / name;
        // The size decides whether a hash search is possible. The temporary stream closes here, so
        // the file has its full size before its Url is returned.
        std::ofstream(file, std::ios::binary) << std::string(size, 'v');
        return Url::fromFilePath(file.string());
    }

    // Turns the callback interface into a plain call by running the event loop until the answer is
    // in. The callback writes to a local by reference, so the function must not return before it
    // has run. There is no time limit: an answer that never comes keeps the test waiting.
    SubtitleService::SearchAnswer search(const Url& media, std::optional<std::string> query = std::nullopt) {
        std::optional<SubtitleService::SearchAnswer> answer;
        service->search(media, query, languages, [&](SubtitleService::SearchAnswer a) { answer = std::move(a); });
        // When the callback has already run inside `search`, as can happen if there is nothing to
        // request, the loop is skipped and no event is waited for.
        while (!answer) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return *answer;
    }

    // Waits in the same way as `search`. The tests read `saved` as the path of the written file
    // and, when it is empty, `error` as the message.
    SubtitleService::DownloadAnswer download(const SubtitleResult& result, const Url& media) {
        std::optional<SubtitleService::DownloadAnswer> answer;
        service->download(result, media, [&](SubtitleService::DownloadAnswer a) { answer = std::move(a); });
        while (!answer) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return *answer;
    }

    // Makes a record whose link leads to `path` on this server. `language` becomes the language
    // ID, which ends up in the saved file's name. The display name and `fileName` stay fixed, and
    // no expected path is built from them.
    SubtitleResult result(const std::string& path, std::string language = "chi", std::string encoding = "UTF-8") {
        SubtitleResult r;
        r.fileName = "Film.chi.srt";
        r.language = "Chinese";
        r.languageID = std::move(language);
        r.format = "srt";
        r.downloadLink = server.base().toStdString() + path;
        r.encoding = std::move(encoding);
        return r;
    }
};

} // namespace

TEST(SubtitleService, HashAndTextRequestsInEveryLanguageMergedHashFirst) {
    Harness h;
    // 70,000 bytes is above the 65,536 needed for a hash, so both kinds of request are sent. The
    // name is cleaned to "the film 2001": the dots become spaces, and the resolution, source and
    // extension go.
    const Url media = h.media("The.Film.2001.1080p.BluRay.mkv", 70'000);
    const std::string hash = *SubtitleSearch::osdbHash(media.path());
    // The same link is used in a hash answer and in a text answer, to check that one file found
    // both ways is listed once.
    const QByteArray shared = h.server.base().toUtf8() + "/dl/shared.gz";
    h.server.answer = [&](const Request& r) {
        if (r.target.endsWith("/moviehash-" + QByteArray::fromStdString(hash) + "/sublanguageid-chi")) {
            // A French record in a Chinese answer is dropped all the same.
            return Reply{200, "[" + record("hash.srt", "chi", shared, "3") + "," +
                                  record("fr.srt", "fre", h.server.base().toUtf8() + "/dl/fr.gz", "900") + "]"};
        }
        if (r.target.endsWith("/query-the%20film%202001/sublanguageid-eng")) {
            return Reply{200, "[" + record("popular.srt", "eng", h.server.base().toUtf8() + "/dl/pop.gz", "5000") + "," +
                                  record("again.srt", "eng", shared, "70") + "]"};
        }
        return Reply{200, "[]"};
    };
    const auto answer = h.search(media);
    EXPECT_FALSE(answer.error);
    // Four by hash, four by the cleaned file name; both user-agent headers on every one.
    std::vector<QByteArray> targets = h.server.targets();
    // The order in which parallel requests reach the server is not part of the rule, so both lists
    // are sorted before they are compared.
    std::sort(targets.begin(), targets.end());
    std::vector<QByteArray> expected;
    for (const std::string& language : languages) {
        expected.push_back(QByteArray::fromStdString("/search/moviebytesize-70000/moviehash-" + hash +
                                                     "/sublanguageid-" + language));
        expected.push_back(QByteArray::fromStdString("/search/query-the%20film%202001/sublanguageid-" + language));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(targets, expected);
    for (const Request& r : h.server.requests()) {
        EXPECT_EQ(r.headers.value("user-agent"), userAgent);
        EXPECT_EQ(r.headers.value("x-user-agent"), userAgent);
    }
    // Four records were sent. "fr.srt" goes for its language, and "again.srt" goes because its
    // link is already held by "hash.srt". Two are left, and the hash match comes first although it
    // has 3 downloads against 5000.
    ASSERT_EQ(answer.results.size(), 2u);
    EXPECT_EQ(answer.results[0].fileName, "hash.srt");
    EXPECT_TRUE(answer.results[0].matchedByHash);
    EXPECT_EQ(answer.results[1].fileName, "popular.srt");
    EXPECT_EQ(h.service->requestsInFlight(), 0);
}

// Each block builds its own Harness, so the server's record of requests starts empty and the
// counts do not add up across cases.
TEST(SubtitleService, WhatIsAskedForSmallFilesStreamsAndBlankQueries) {
    {
        // Under 64 KiB: no hash, only text requests.
        Harness h;
        h.server.answer = [](const Request&) { return Reply{200, "[]"}; };
        const auto answer = h.search(h.media("Small.mkv", 1000));
        EXPECT_TRUE(answer.results.empty());
        EXPECT_FALSE(answer.error);
        // One text request per language. Hash requests would have made it eight.
        ASSERT_EQ(h.server.requests().size(), 4u);
        for (const QByteArray& target : h.server.targets()) {
            EXPECT_TRUE(target.startsWith("/search/query-small/")) << target.constData();
        }
    }
    {
        // A stream whose name cleans to nothing and no query: no request at all.
        Harness h;
        const auto answer = h.search(*Url::parse("https://radio.example/1080p.mkv"));
        EXPECT_TRUE(answer.results.empty());
        EXPECT_FALSE(answer.error);
        EXPECT_TRUE(h.server.requests().empty());
    }
    {
        // A query of blanks is a query: searched as it is, the file name unused.
        Harness h;
        h.server.answer = [](const Request&) { return Reply{200, "[]"}; };
        // Ten bytes are too few for a hash, so the four requests counted below are text ones. The
        // two blanks arrive as "%20%20".
        h.search(h.media("Small.mkv", 10), std::string("  "));
        ASSERT_EQ(h.server.requests().size(), 4u);
        EXPECT_TRUE(h.server.targets()[0].startsWith("/search/query-%20%20/"));
    }
}

TEST(SubtitleService, ErrorsCountOnlyWhenNothingWasFound) {
    Harness h;
    const Url media = h.media("Small.mkv", 10);
    // One language of four succeeds and the other three get a 404. The single record found is
    // enough to keep `error` empty.
    h.server.answer = [&](const Request& r) {
        if (r.target.endsWith("-eng")) {
            return Reply{200, "[" + record("found.srt", "eng", "https://dl.example/f.gz") + "]"};
        }
        return Reply{404, "no"};
    };
    auto answer = h.search(media);
    ASSERT_EQ(answer.results.size(), 1u);
    EXPECT_FALSE(answer.error);
    // The same search is repeated with every request failing. Nothing is found this time, so the
    // error is reported, once, with the status.
    h.server.answer = [](const Request&) { return Reply{503, "busy"}; };
    answer = h.search(media);
    EXPECT_TRUE(answer.results.empty());
    EXPECT_EQ(answer.error, std::optional<std::string>("服务器回答了 HTTP 503"));
    // An answer that is no array of records is no error: nothing found.
    h.server.answer = [](const Request&) { return Reply{200, "<html>busy</html>"}; };
    answer = h.search(media);
    EXPECT_TRUE(answer.results.empty());
    EXPECT_FALSE(answer.error);
}

TEST(SubtitleService, GzipAndPlainDownloadsAreSavedAsUtf8UnderTheMediaKey) {
    Harness h;
    const Url media = h.media("Film.mkv", 10);
    // A saved file is named after the media file's key, then the language ID, then the format,
    // joined by dots.
    const std::string key = Runtime::key(media.path());
    std::string gb;
    {
        // With "sh -c" the argument after the script becomes $0, so the text never passes through
        // the shell's parser. The '%s' format makes printf copy it unchanged, backslashes and
        // percent signs included.
        const auto converted =
            test::runChild({"sh", "-c", "printf '%s' \"$0\" | iconv -f UTF-8 -t GB18030", srtText});
        ASSERT_TRUE(converted.ok()) << converted.errors;
        gb = converted.output;
    }
    const QByteArray zipped = gzipped(h.temp, gb);
    h.server.answer = [&](const Request& r) {
        if (r.target == "/dl/gb.gz") {
            return Reply{200, zipped};
        }
        if (r.target == "/dl/plain.srt") {
            return Reply{200, QByteArray::fromStdString(srtText)};
        }
        return Reply{404, ""};
    };
    // The record says CP936 while the bytes were made as GB18030. The characters in this text have
    // the same bytes in both, so the result must equal the UTF-8 original.
    const auto first = h.download(h.result("/dl/gb.gz", "chi", "CP936"), media);
    ASSERT_TRUE(first.saved) << first.error;
    EXPECT_EQ(*first.saved, h.folder / (key + ".chi.srt"));
    EXPECT_EQ(readFile(*first.saved), srtText);
    const auto second = h.download(h.result("/dl/plain.srt", "eng"), media);
    ASSERT_TRUE(second.saved) << second.error;
    EXPECT_EQ(*second.saved, h.folder / (key + ".eng.srt"));
    // ffprobe reads both as subtitles with their two cues.
    for (const fs::path& file : {*first.saved, *second.saved}) {
        // Asks for the stream's codec name and the start time of its packets. "p=0" drops the
        // section names, leaving bare values that can be searched for.
        const auto probe = test::runChild({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name:packet=pts_time",
                                           "-of", "csv=p=0", file.string()});
        ASSERT_TRUE(probe.ok()) << probe.errors;
        EXPECT_NE(probe.output.find("subrip"), std::string::npos) << probe.output;
        EXPECT_NE(probe.output.find("0.100000"), std::string::npos) << probe.output;
        EXPECT_NE(probe.output.find("1.000000"), std::string::npos) << probe.output;
    }
    // A later download of the same language and format replaces the file.
    const auto again = h.download(h.result("/dl/plain.srt", "chi"), media);
    ASSERT_TRUE(again.saved);
    EXPECT_EQ(*again.saved, *first.saved);
    EXPECT_EQ(readFile(*again.saved), srtText);
}

TEST(SubtitleService, LinksThatAreNotHttpsAreNeverFetched) {
    Harness strict(false);
    const Url media = strict.media("Film.mkv", 10);
    // The server would answer with a valid cue. The empty request list below therefore shows that
    // the link was refused before anything was sent.
    strict.server.answer = [](const Request&) { return Reply{200, "1\n00:00:01,000 --> 00:00:02,000\nx\n"}; };
    const auto refused = strict.download(strict.result("/dl/plain.srt"), media);
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.error, "字幕的下载地址不安全（不是 https）");
    EXPECT_TRUE(strict.server.requests().empty());
    // Nor any other scheme, even where loopback http is let through.
    Harness h;
    // A local file, another network scheme, inline data and a path with no scheme. The link made
    // by `result` is replaced in each round.
    for (const char* link : {"file:///etc/hostname", "ftp://127.0.0.1/a.srt", "data:text/plain,x", "/relative.srt"}) {
        SubtitleResult r = h.result("");
        r.downloadLink = link;
        const auto answer = h.download(r, media);
        EXPECT_FALSE(answer.saved) << link;
    }
    EXPECT_TRUE(h.server.requests().empty());
    // Passes when the folder is absent or empty. The existence test must come first because
    // is_empty throws for a missing path.
    EXPECT_FALSE(fs::exists(h.folder) && !fs::is_empty(h.folder));
}

TEST(SubtitleService, AHostileRecordIsSavedInsideTheFolder) {
    Harness h;
    const Url media = h.media("Film.mkv", 10);
    h.server.answer = [](const Request&) { return Reply{200, "1\n00:00:01,000 --> 00:00:02,000\nx\n"}; };
    // The language ID goes into the file name, so this one tries to climb out of the folder. The
    // expected name has "sub" in its place, and nothing from `fileName` appears in it.
    SubtitleResult r = h.result("/dl/x.srt", "../../../../tmp/evil");
    r.fileName = "../../../../tmp/evil.srt";
    const auto answer = h.download(r, media);
    ASSERT_TRUE(answer.saved) << answer.error;
    EXPECT_EQ(*answer.saved, h.folder / (Runtime::key(media.path()) + ".sub.srt"));
    // An unknown format is not saved at all.
    r.format = "exe";
    const auto refused = h.download(r, media);
    EXPECT_FALSE(refused.saved);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(h.folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Comparing the full listing shows both that the first file is still there and that the
    // refused one left nothing behind.
    EXPECT_EQ(names, std::vector<std::string>{Runtime::key(media.path()) + ".sub.srt"});
}

TEST(SubtitleService, EmptyCorruptAndOversizedDownloadsFail) {
    Harness h;
    const Url media = h.media("Film.mkv", 10);
    // 40 MB of one letter packs into a few dozen kilobytes.
    const QByteArray bomb = gzipped(h.temp, std::string(40'000'000, 'a'), "bomb");
    // The packed size must stay under the download limit. Otherwise the case would fail for its
    // size on the wire and never reach the check on the unpacked size, which 40,000,000 bytes
    // exceeds.
    ASSERT_LT(bomb.size(), SubtitleService::maxDownloadBytes);
    const QByteArray whole = gzipped(h.temp, srtText);
    h.server.answer = [&](const Request& r) {
        if (r.target == "/dl/empty") {
            return Reply{200, ""};
        }
        if (r.target == "/dl/bomb.gz") {
            return Reply{200, bomb};
        }
        if (r.target == "/dl/cut.gz") {
            // A gzip file ends with an 8-byte trailer, so cutting 12 bytes also removes the last 4
            // bytes before it.
            return Reply{200, whole.left(whole.size() - 12)};
        }
        return Reply{500, "boom"};
    };
    // "/dl/500" matches no branch above and so gets the final 500 reply. It shares its message
    // with the empty body.
    const std::pair<const char*, std::string> cases[] = {
        {"/dl/empty", "服务器的回答不对"},
        {"/dl/500", "服务器的回答不对"},
        {"/dl/bomb.gz", "字幕解压后超过 32 MB，没有保存"},
        {"/dl/cut.gz", "下载的字幕解不开压缩"},
    };
    for (const auto& [path, error] : cases) {
        const auto answer = h.download(h.result(path), media);
        EXPECT_FALSE(answer.saved) << path;
        EXPECT_EQ(answer.error, error) << path;
    }
    // No failure may leave a file, not even a partly written one.
    EXPECT_TRUE(!fs::exists(h.folder) || fs::is_empty(h.folder));
}
