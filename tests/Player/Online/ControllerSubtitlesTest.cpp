// Tests of the controller's subtitle side over the fake engine, against a loopback server standing
// in for the subtitle service: saved and recognised subtitles attached on every load, the card's
// query, search, messages and log lines, stale searches, and downloads saved under the item their
// records were found for.
#include "Online/SubtitleSettings.h"

#include "Player/Online/LyricsControl.h"
#include "Player/Queue/QueueModel.h"
#include "PlayerCore/Lyrics/Lyrics.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Support/WaitFor.h"
#include "Player/Cards/CardControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Online/SubtitleControl.h"
#include "Player/Transport/TransportControl.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

using quarl::testing::LoopbackHttp;

namespace quarl {
namespace {

using testing::Harness;
using testing::waitFor;
using testing::fileLoaded;
using Reply = LoopbackHttp::Reply;
using Request = LoopbackHttp::Request;
namespace fs = std::filesystem;

const std::string srt = "1\n00:00:00,100 --> 00:00:00,900\n你好\n";

// Builds the JSON list a search is answered with; a count of 0 gives "[]". The index goes into
// both name and link, so record 3 is Film.3.srt at /dl/3.srt. Download counts fall from 100 by one
// each, so sorting by downloads keeps the order: of 12 records the first has 100 and the last 89.
QByteArray records(const QByteArray& base, int count, const QByteArray& language = "chi") {
    QByteArray list = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            list += ",";
        }
        list += R"({"SubFileName":"Film.)" + QByteArray::number(i) + R"(.srt","SubLanguageID":")" + language +
                R"(","LanguageName":"Chinese","SubFormat":"srt","SubDownloadsCnt":")" + QByteArray::number(100 - i) +
                R"(","SubDownloadLink":")" + base + "/dl/" + QByteArray::number(i) + R"(.srt"})";
    }
    return list + "]";
}

// The subtitle commands the engine got: (path, flag) of each "sub-add".
std::vector<std::pair<std::string, std::string>> subAdds(const testing::FakeEngine& engine) {
    std::vector<std::pair<std::string, std::string>> adds;
    for (const auto& command : engine.commands) {
        // Passes over all other commands, and a "sub-add" that does not have exactly a path and a
        // flag.
        if (command.size() == 3 && command[0] == "sub-add") {
            adds.emplace_back(command[1], command[2]);
        }
    }
    return adds;
}

// The harness with a subtitle service that talks to the loopback server. folder takes its path
// from h and so has to be declared after it.
struct Online {
    Harness h;
    LoopbackHttp server;
    std::vector<std::string> log;
    fs::path folder = h.path("runtime/subtitles");

    // Hands over the service maker before make() builds the controller. By default each download
    // link gives the same short subtitle, and only the Chinese search finds records, so a full
    // search over several languages ends with 12 results and not a multiple of that.
    Online() {
        h.makeSubtitleService = [this](QObject* parent) {
            return std::make_unique<SubtitleService>(subtitleSettings(server, folder), h.onlineGate, parent);
        };
        server.answer = [this](const Request& r) {
            if (r.target.startsWith("/dl/")) {
                return Reply{200, QByteArray::fromStdString(srt)};
            }
            return Reply{200, r.target.endsWith("-chi") ? records(server.base().toUtf8(), 12) : "[]"};
        };
    }
    PlayerController& make() {
        PlayerController& c = h.make();
        c.subtitleControl()->setLog([this](const std::string& line) { log.push_back(line); });
        return c;
    }
    // Opens a file and lets the engine report it loaded.
    Url open(PlayerController& c, const std::string& name) {
        // A hundred bytes are enough for the fake engine. They also keep the file under the size
        // at which a search would send more than its text requests.
        const Url url = h.file(name, std::string(100, 'v'));
        testing::openAndWait(c, {url}, true);
        // Saved subtitles are attached on this event and not on opening, so without it no
        // "sub-add" would be seen.
        h.send(fileLoaded(url.path()));
        return url;
    }
    // Covers searches only; a download can still be under way when this returns.
    void settle(PlayerController& c) {
        ASSERT_TRUE(waitFor([&] { return !c.subtitleControl()->searching(); }));
    }
    // Waits for two things, because a request can be over before its result has reached the
    // message. A refused link sends no request at all, and then the message alone tells that the
    // download has ended.
    void settleDownloads(PlayerController& c) {
        ASSERT_TRUE(waitFor([&] { return c.subtitleControl()->service().requestsInFlight() == 0 &&
                             c.subtitleControl()->message().rfind("正在下载", 0) != 0; }));
    }
    // Makes the folder at its first call, so a test that has not called it yet runs without one.
    void save(const std::string& name) {
        fs::create_directories(folder);
        std::ofstream(folder / name) << srt;
    }
};

TEST(ControllerSubtitles, SavedAndRecognisedSubtitlesAttachOnEveryLoadInNameOrder) {
    Online o;
    auto& c = o.make();
    const Url video = o.h.file("movies/Film.mkv");
    const std::string key = Runtime::key(video.path());
    o.save(key + ".whisper.srt");
    o.save(key + ".chi.srt");
    o.save(key + ".whisper.srt.part"); // a recognition still being written
    o.save("Other-00000000.chi.srt");
    // Begins with the key, but another character follows where the dot belongs, so it is not this
    // film's.
    o.save(key + "X.eng.srt");
    // A folder with a fitting name; only files may be attached.
    fs::create_directories(o.folder / (key + ".dir.srt"));
    testing::openAndWait(c, {video}, true);
    o.h.send(fileLoaded(video.path()));
    const std::vector<std::pair<std::string, std::string>> expected{
        {(o.folder / (key + ".chi.srt")).string(), "auto"}, {(o.folder / (key + ".whisper.srt")).string(), "auto"}};
    // The whole list is compared, so the four entries that do not fit must be absent. "auto" adds
    // the tracks without selecting them.
    EXPECT_EQ(subAdds(*o.h.engine), expected);
    // The track list is read again a moment later, so the menus show the added tracks.
    o.h.engine->trackList = {testing::track(1, MPVTrack::Kind::video), testing::track(2, MPVTrack::Kind::sub)};
    o.h.clock.advance(0.2);
    // Two tracks are in the engine's list, and only the one of kind sub counts.
    EXPECT_EQ(c.transport()->subtitleTracks().size(), 1u);
    // Every load attaches them again.
    o.h.engine->clearRecords();
    // The load event alone is repeated, without opening the file again.
    o.h.send(fileLoaded(video.path()));
    EXPECT_EQ(subAdds(*o.h.engine), expected);
}

TEST(ControllerSubtitles, NothingIsAttachedForAudioOrWithoutTheFolder) {
    Online o;
    auto& c = o.make();
    // No subtitles folder yet: nothing, and no message.
    o.open(c, "movies/Film.mkv");
    EXPECT_TRUE(subAdds(*o.h.engine).empty());
    const Url song = o.h.file("music/Film.flac");
    // A subtitle with the song's own key is ready in the folder, so the empty list below comes
    // from the item being audio and not from a lack of files.
    o.save(Runtime::key(song.path()) + ".chi.srt");
    testing::openAndWait(c, {song}, true);
    o.h.send(fileLoaded(song.path()));
    EXPECT_TRUE(subAdds(*o.h.engine).empty());
}

TEST(ControllerSubtitles, OpeningTheCardFillsTheQuerySearchesAndKeepsItsState) {
    Online o;
    auto& c = o.make();
    o.open(c, "movies/The.Film.2001.1080p.BluRay.mkv");
    SubtitleControl& s = *c.subtitleControl();
    s.togglePanel();
    EXPECT_EQ(c.cards()->activeCard(), std::optional<ParamCard>(ParamCard::subtitle));
    // Taken from the file name: the dots become spaces, and the parts after the year, 1080p and
    // BluRay, fall away.
    EXPECT_EQ(s.query(), "The Film 2001");
    // Opening the card starts the search by itself, before any event has run.
    EXPECT_TRUE(s.searching());
    EXPECT_EQ(s.message(), "正在搜索…");
    o.settle(c);
    ASSERT_EQ(s.results().size(), 12u);
    EXPECT_EQ(s.message(), "找到 12 条（按指纹匹配、下载量排序）");
    EXPECT_EQ(s.results()[0].fileName, "Film.0.srt");
    ASSERT_EQ(o.log.size(), 1u);
    EXPECT_EQ(o.log[0], "  字幕搜索「The Film 2001」：12 条");
    // Four text requests (the file is under 64 KiB).
    EXPECT_EQ(o.server.requests().size(), 4u);
    // Closing and opening again shows the same query and records without a new search.
    s.togglePanel();
    EXPECT_FALSE(c.cards()->activeCard().has_value());
    // Changed while the card is closed. Opening it again must neither fill the query from the file
    // name nor search for the new words, so the server still counts four requests.
    s.setQuery("my words");
    s.togglePanel();
    EXPECT_EQ(s.query(), "my words");
    EXPECT_FALSE(s.searching());
    EXPECT_EQ(s.results().size(), 12u);
    EXPECT_EQ(o.server.requests().size(), 4u);
}

TEST(ControllerSubtitles, MessagesForNothingFoundFailuresAndOffline) {
    Online o;
    auto& c = o.make();
    o.open(c, "movies/Film.mkv");
    SubtitleControl& s = *c.subtitleControl();
    o.server.answer = [](const Request&) { return Reply{200, "[]"}; };
    s.search();
    o.settle(c);
    EXPECT_EQ(s.message(), "没有找到字幕，可以换个关键词或去字幕网站找");
    o.server.answer = [](const Request&) { return Reply{503, "busy"}; };
    s.search();
    o.settle(c);
    EXPECT_EQ(s.message(), "搜索失败：服务器回答了 HTTP 503");
    // The query in the log is empty because search() is called directly here, and it is opening
    // the card that fills the query in.
    EXPECT_EQ(o.log.back(), "  字幕搜索「」：0 条，错误 服务器回答了 HTTP 503");
    // The default service points at a closed port: the refused connection opens the offline window.
    Harness h;
    // This harness keeps its own subtitle service, as no other maker is set.
    h.make();
    PlayerController& offline = *h.controller;
    const Url url = h.file("movies/Film.mkv");
    testing::openAndWait(offline, {url}, true);
    offline.subtitleControl()->search();
    ASSERT_TRUE(waitFor([&] { return !offline.subtitleControl()->searching(); }));
    EXPECT_EQ(offline.subtitleControl()->message(), "现在没有联网，联网后再搜");
}

TEST(ControllerSubtitles, AnAnswerOfAReplacedSearchIsIgnored) {
    Online o;
    auto& c = o.make();
    o.open(c, "movies/Film.mkv");
    SubtitleControl& s = *c.subtitleControl();
    o.server.answer = [this_server = &o.server](const Request& r) {
        // One request of the old search stays unanswered (only one: the network layer runs six
        // requests per host at a time).
        if (r.target.endsWith("/query-old/sublanguageid-chi")) {
            // The third value makes the server hold the request: held() counts it, and release()
            // answers it later.
            return Reply{0, {}, true};
        }
        return Reply{200, r.target.endsWith("-chi") ? records(this_server->base().toUtf8(), 2) : "[]"};
    };
    s.setQuery("old");
    s.search();
    // The new search may start only once the old one is surely waiting at the server; otherwise
    // there might be no late answer to ignore.
    ASSERT_TRUE(waitFor([&] { return o.server.held() == 1; }));
    s.setQuery("new");
    s.search();
    ASSERT_TRUE(waitFor([&] { return !s.searching(); }));
    EXPECT_EQ(s.results().size(), 2u);
    EXPECT_EQ(s.message(), "找到 2 条（按指纹匹配、下载量排序）");
    // The old search ends after the new one: nothing of it is taken.
    o.server.release(Reply{200, records(o.server.base().toUtf8(), 7)});
    // searching() went false with the new search, so it says nothing about the old one. The
    // requests in flight do.
    ASSERT_TRUE(waitFor([&] { return s.service().requestsInFlight() == 0; }));
    // The late answer holds 7 records and the new search found 2, so taking anything from it would
    // show in the size.
    EXPECT_EQ(s.results().size(), 2u);
    EXPECT_EQ(s.message(), "找到 2 条（按指纹匹配、下载量排序）");
    // The replaced search writes no log line either.
    EXPECT_EQ(o.log.size(), 1u);
}

TEST(ControllerSubtitles, DownloadAttachesToTheCurrentVideoAndSavesUnderTheSearchedOne) {
    Online o;
    auto& c = o.make();
    const Url film = o.open(c, "movies/Film.mkv");
    const std::string key = Runtime::key(film.path());
    SubtitleControl& s = *c.subtitleControl();
    s.search();
    o.settle(c);
    ASSERT_FALSE(s.results().empty());
    // Drops the commands from opening the film, so the list compared below holds the download
    // alone.
    o.h.engine->clearRecords();
    s.download(0);
    // Set before download() returns, so the card shows the start at once.
    EXPECT_EQ(s.message(), "正在下载 Film.0.srt…");
    o.settleDownloads(c);
    const fs::path saved = o.folder / (key + ".chi.srt");
    EXPECT_EQ(s.message(), "已加载：Film.0.srt");
    // A download is selected right away, as the user has just asked for it.
    EXPECT_EQ(subAdds(*o.h.engine), (std::vector<std::pair<std::string, std::string>>{{saved.string(), "select"}}));
    ASSERT_TRUE(c.hud()->message());
    EXPECT_EQ(c.hud()->message()->text, "已加载字幕：Chinese");
    EXPECT_EQ(o.log.back(), "  字幕下载 Film.0.srt → " + key + ".chi.srt");

    // The user moves on to another video before the next download: it is saved for the film the
    // records were found for and attached to nothing now.
    fs::remove(saved);
    // The results outlive the change of item and still belong to the film, so download(1) has to
    // use the film's key although another video is current.
    const Url other = o.open(c, "movies/Other.mkv");
    o.h.engine->clearRecords();
    s.download(1);
    o.settleDownloads(c);
    EXPECT_EQ(s.message(), "已加载：Film.1.srt");
    EXPECT_TRUE(subAdds(*o.h.engine).empty());
    // The file was removed above, so it can only come from the second download. Its name is the
    // same because it is made of key and language, not of the record's number.
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_FALSE(fs::exists(o.folder / (Runtime::key(other.path()) + ".chi.srt")));
    // Loading the film again attaches it.
    testing::openAndWait(c, {film}, true);
    o.h.send(fileLoaded(film.path()));
    // On a later load it is an ordinary saved subtitle, hence "auto" and no longer "select".
    EXPECT_EQ(subAdds(*o.h.engine), (std::vector<std::pair<std::string, std::string>>{{saved.string(), "auto"}}));
}

TEST(ControllerSubtitles, ForASongTheCardOpensAndADownloadBecomesItsLyrics) {
    // What the subtitle file holds, and the lyrics it gives the song (none: the shown lyrics stay
    // and the download is not said to be loaded).
    struct Case {
        std::string name;
        QByteArray file;
        std::optional<std::vector<Lyrics::Line>> lines;
    };
    // The start of each cue becomes the time of a line: 00:00:01,250 is 1.25, and 01:00:03,5 is
    // 3600 + 3.5 = 3603.5, with the short fraction read as tenths. The tags <i> and {\an8} and the
    // CRLF line ends must not reach the text.
    const std::vector<Case> cases{
        {"srt with markup and CRLF", "1\r\n00:00:01,250 --> 00:00:02,000\r\n<i>你好</i>\r\n\r\n2\r\n01:00:03,5 --> 01:00:04,0\r\n{\\an8}世界\r\n",
         std::vector<Lyrics::Line>{{1.25, "你好"}, {3603.5, "世界"}}},
        {"an ASS file has no cue times", "[Script Info]\nTitle: x\n\n[Events]\nDialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,你好\n",
         std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets fresh surroundings, so no lyrics or saved download of the case before can
        // influence it.
        Online o;
        o.server.answer = [&o, &k](const Request& r) {
            if (r.target.startsWith("/dl/")) {
                return Reply{200, k.file};
            }
            return Reply{200, r.target.endsWith("-chi") ? records(o.server.base().toUtf8(), 2) : "[]"};
        };
        auto& c = o.make();
        // The song's own lyrics, beside it.
        o.h.file("music/The Film.lrc", "[00:00.00]sidecar lyrics");
        o.open(c, "music/The Film.mp3");
        ASSERT_FALSE(c.isVideo());
        // The sidecar's lyrics have to be up before the download, since they are what it replaces
        // or leaves standing.
        ASSERT_TRUE(waitFor([&] { return c.lyricsControl()->hasLyrics(); }));
        // A copy, because the lyrics held by the controller may change with the download.
        const Lyrics shown = *c.lyricsControl()->lyrics();
        ASSERT_EQ(shown.lines, (std::vector<Lyrics::Line>{{0.0, "sidecar lyrics"}}));
        SubtitleControl& s = *c.subtitleControl();
        // The card is offered for a song: it opens with the file's words and searches.
        s.togglePanel();
        EXPECT_EQ(c.cards()->activeCard(), std::optional<ParamCard>(ParamCard::subtitle));
        EXPECT_EQ(s.query(), "The Film");
        o.settle(c);
        ASSERT_EQ(s.results().size(), 2u);
        o.h.engine->clearRecords();
        s.download(1);
        o.settleDownloads(c);
        EXPECT_TRUE(subAdds(*o.h.engine).empty()) << "a song has no subtitle track";
        ASSERT_TRUE(c.lyricsControl()->lyrics());
        if (k.lines) {
            EXPECT_EQ(c.lyricsControl()->lyrics()->lines, *k.lines);
            EXPECT_TRUE(c.lyricsControl()->lyrics()->isSynced);
            // Lyrics made from a downloaded subtitle name no source, although they come from the
            // network.
            EXPECT_FALSE(c.lyricsControl()->lyricsSource());
            EXPECT_EQ(s.message(), "已加载：Film.1.srt");
            ASSERT_TRUE(c.hud()->message());
            EXPECT_EQ(c.hud()->message()->text, "已加载字幕：Chinese");
        } else {
            // Without cue times there is nothing to show in step with the song, so the sidecar's
            // lyrics stay, and the message admits that the file was only downloaded.
            EXPECT_EQ(*c.lyricsControl()->lyrics(), shown);
            EXPECT_EQ(s.message(), "已下载，但无法作为歌词显示：Film.1.srt");
            // Some other message may still be up, so only the one that claims loading is ruled
            // out.
            EXPECT_TRUE(!c.hud()->message() || c.hud()->message()->text.rfind("已加载字幕", 0) != 0);
        }
    }
}

TEST(ControllerSubtitles, ASongsDownloadFinishedAfterMovingOnLeavesTheNewLyricsAlone) {
    Online o;
    auto& c = o.make();
    o.open(c, "music/Song.mp3");
    SubtitleControl& s = *c.subtitleControl();
    s.search();
    o.settle(c);
    ASSERT_FALSE(s.results().empty());
    o.open(c, "music/Other.mp3");
    // Taken after the move to the other song, so this is the state the late download must leave as
    // it is. It may well hold no lyrics at all.
    const std::optional<Lyrics> before = c.lyricsControl()->lyrics();
    s.download(0);
    o.settleDownloads(c);
    // The card still reports the download as done; only the lyrics on view are left alone.
    EXPECT_EQ(s.message(), "已加载：Film.0.srt");
    EXPECT_EQ(c.lyricsControl()->lyrics(), before);
}

TEST(ControllerSubtitles, AFailedDownloadIsNeverReportedAsLoaded) {
    Online o;
    auto& c = o.make();
    o.open(c, "movies/Film.mkv");
    SubtitleControl& s = *c.subtitleControl();
    o.server.answer = [this_server = &o.server](const Request& r) {
        if (r.target.startsWith("/dl/")) {
            // Status 200 with an empty body: the status by itself must not count as success.
            return Reply{200, ""};
        }
        return Reply{200, r.target.endsWith("-chi") ? records(this_server->base().toUtf8(), 1) : "[]"};
    };
    s.search();
    o.settle(c);
    o.h.engine->clearRecords();
    s.download(0);
    o.settleDownloads(c);
    EXPECT_EQ(s.message(), "下载失败：服务器的回答不对");
    EXPECT_TRUE(subAdds(*o.h.engine).empty());
    EXPECT_TRUE(!c.hud()->message() || c.hud()->message()->text.rfind("已加载字幕", 0) != 0);
    // A link that is not https is refused before any request.
    SubtitleResult plain = s.results()[0];
    // A copy of a found record in which only the link differs, handed over as a record instead of
    // by its index.
    plain.downloadLink = "http://subtitles.example/x.gz";
    const size_t asked = o.server.requests().size();
    s.download(plain);
    o.settleDownloads(c);
    EXPECT_EQ(s.message(), "下载失败：字幕的下载地址不安全（不是 https）");
    EXPECT_EQ(o.server.requests().size(), asked);
}

TEST(ControllerSubtitles, WebSearchesInSelfTestOpenNoBrowser) {
    Online o;
    auto& c = o.make();
    SubtitleSites sites{"", "https://os.example", "https://hd.example", "https://zimuku.example", "https://as.example"};
    const QueueModel queue;
    // Built directly and not through the harness, with a maker that gives no service: the web
    // searches have to work without one. The last argument turns on the self-test, in which no
    // browser is opened.
    SubtitleControl control(queue, *c.cards(), c.runtime(), *c.hud(), nullptr, [](QObject*) { return nullptr; },
                            sites, true);
    control.setLog([](const std::string&) {});
    control.setQuery("流浪地球");
    const QList<SubtitleWebSearch> searches = control.webSearches();
    ASSERT_EQ(searches.size(), 4);
    EXPECT_EQ(searches[2].label, "字幕库 zimuku");
    const QString url = searches[2].url;
    // The query is percent-encoded as UTF-8. Each of the four characters takes three bytes, the
    // first being %E6%B5%81, which makes twelve groups.
    EXPECT_EQ(url, "https://zimuku.example/search?q=%E6%B5%81%E6%B5%AA%E5%9C%B0%E7%90%83");
    control.openSite(url);
    // The address is noted even though nothing was opened, which lets a self-test check it. The
    // HUD names only the host.
    EXPECT_EQ(control.lastOpenedURL(), std::optional<std::string>(url.toStdString()));
    ASSERT_TRUE(c.hud()->message());
    EXPECT_EQ(c.hud()->message()->text, "自测：未打开 zimuku.example");
}

} // namespace
} // namespace quarl
