// Tests of the controller's lyrics side against a loopback server standing in for LRCLIB: when a
// lookup starts, what an answer shows, what is remembered, and the log lines.
#include "Support/LoopbackHttp.h"
#include "Support/WaitFor.h"

#include "Support/ControllerHarness.h"
#include "Support/MediaFixtures.h"
#include "Support/Opening.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Transport/TransportControl.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

using quarl::testing::LoopbackHttp;

namespace quarl {
namespace {

using testing::Harness;
using testing::waitFor;
using Reply = LoopbackHttp::Reply;
using Request = LoopbackHttp::Request;

const QByteArray record = R"({"id":1,"trackName":"Blue Sky","artistName":"Nova","duration":1,)"
                          R"("instrumental":false,"syncedLyrics":"[00:00.10]first\n[00:00.30]second"})";

// A short FLAC with the given tags and no lyrics.
Url flac(Harness& h, const std::string& name, const std::string& title, const std::string& artist) {
    const auto file = h.path(name);
    std::filesystem::create_directories(file.parent_path());
    EXPECT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "sine=duration=0.5", "-c:a", "flac", "-metadata",
                                 "title=" + title, "-metadata", "artist=" + artist, file.string()}));
    return Url::fromFilePath(file.string());
}

struct Online {
    Harness h;
    LoopbackHttp server{[] { return 0.0; }};
    std::vector<std::string> log;

    Online() {
        h.makeLyricsService = [this](QObject* parent) {
            LyricsService::Settings settings;
            settings.base = QUrl(server.base() + "/");
            settings.userAgent = "Varel/1 (KELMO local music player for Linux)";
            return std::make_unique<LyricsService>(settings, h.onlineGate, LyricsDiskCache(h.path("lyrics")), parent);
        };
        server.answer = [](const Request& r) {
            return r.path == "/api/get" ? Reply{200, record} : Reply{404, ""};
        };
    }
    PlayerController& make() {
        PlayerController& c = h.make();
        c.lyricsControl()->setLog([this](const std::string& line) { log.push_back(line); });
        return c;
    }
    void open(PlayerController& c, const Url& url) {
        testing::openAndWait(c, {url}, true);
        ASSERT_TRUE(waitFor([&] { return c.current() && c.covers()->details(*c.current()); }));
    }
    void settle(PlayerController& c) {
        ASSERT_TRUE(waitFor([&] { return !c.lyricsControl()->lyricsSearching(); }));
    }
};

TEST(ControllerOnlineLyrics, FoundLyricsAreShownRememberedAndLogged) {
    Online o;
    auto& c = o.make();
    c.lyricsControl()->setLyricsEnabled(true, true);
    o.open(c, flac(o.h, "music/sky.flac", "Blue Sky", "Nova"));
    ASSERT_TRUE(waitFor([&] { return c.lyricsControl()->lyricsSource() == std::optional<std::string>("LRCLIB"); }));
    ASSERT_TRUE(c.lyrics());
    EXPECT_TRUE(c.lyrics()->isSynced);
    EXPECT_EQ(c.lyrics()->lines.size(), 2u);
    EXPECT_TRUE(c.lyricsControl()->showsLyricsStrip());
    EXPECT_FALSE(c.lyricsControl()->lyricsSearching());
    const std::string path = c.current()->id();
    EXPECT_EQ(c.lyricsControl()->onlineLyrics().count(path), 1u);
    EXPECT_EQ(c.lyricsControl()->lyricsTried().count(path), 1u);
    ASSERT_EQ(o.server.requests().size(), 1u);
    EXPECT_EQ(o.server.requests()[0].target, "/api/get?track_name=Blue%20Sky&artist_name=Nova&duration=1");
    ASSERT_EQ(o.log.size(), 1u);
    EXPECT_EQ(o.log[0].rfind("  歌词：「Blue Sky」Nova 0 秒 → 找到 2 行（LRCLIB，", 0), 0u) << o.log[0];
    EXPECT_EQ(o.log[0].substr(o.log[0].size() - std::string("ms）").size()), "ms）");
    // Details read again: the remembered lyrics, no second request; no HUD of the lyrics ever (the
    // opening's own "已添加 1 项" may still be up).
    c.lyricsControl()->refreshForCurrent();
    EXPECT_EQ(c.lyricsControl()->lyricsSource(), std::optional<std::string>("LRCLIB"));
    EXPECT_EQ(o.server.requests().size(), 1u);
    EXPECT_TRUE(!c.hud()->message() || c.hud()->message()->text == "已添加 1 项") << c.hud()->message()->text;
}

TEST(ControllerOnlineLyrics, NothingIsAskedWhileTheSwitchIsOff) {
    Online o;
    auto& c = o.make();
    o.open(c, flac(o.h, "music/sky.flac", "Blue Sky", "Nova"));
    EXPECT_TRUE(o.server.requests().empty());
    EXPECT_FALSE(c.lyricsControl()->lyricsSearching());
    // Turning it on asks at once, and says so unless quiet.
    c.lyricsControl()->setLyricsEnabled(true, false);
    EXPECT_TRUE(c.lyricsControl()->lyricsSearching());
    ASSERT_TRUE(c.hud()->message().has_value());
    EXPECT_EQ(c.hud()->message()->text, "歌词：开（找不到就不显示）");
    o.settle(c);
    EXPECT_EQ(o.server.requests().size(), 1u);
}

TEST(ControllerOnlineLyrics, MissIsNotAskedAgainAndFailureIs) {
    Online o;
    o.server.answer = [](const Request&) { return Reply{404, ""}; };
    auto& c = o.make();
    c.lyricsControl()->setLyricsEnabled(true, true);
    o.open(c, flac(o.h, "music/sky.flac", "Blue Sky", "Nova"));
    o.settle(c);
    EXPECT_EQ(o.server.requests().size(), 2u); // get, then search
    ASSERT_EQ(o.log.size(), 1u);
    EXPECT_EQ(o.log[0].rfind("  歌词：「Blue Sky」Nova → 没找到（LRCLIB，", 0), 0u) << o.log[0];
    EXPECT_NE(o.log[0].find("ms），不显示"), std::string::npos);
    c.lyricsControl()->lookupOnlineLyricsIfNeeded();
    EXPECT_EQ(o.server.requests().size(), 2u);
    EXPECT_FALSE(c.lyrics());

    // A failure: forgotten as tried, so the next call asks again; no marker written. Each later
    // change of the item's details (its length, its cover made) is such a call, so the lookup is
    // turned on once the item's length and cover are there.
    Online f;
    f.server.answer = [](const Request&) { return Reply{500, "boom"}; };
    auto& d = f.make();
    f.open(d, flac(f.h, "music/sky.flac", "Blue Sky", "Nova"));
    ASSERT_TRUE(waitFor([&] { return d.transport()->duration() && d.covers()->art(*d.current()).has_value(); }));
    d.lyricsControl()->setLyricsEnabled(true, true);
    f.settle(d);
    ASSERT_EQ(f.log.size(), 1u) << ::testing::PrintToString(f.log);
    EXPECT_EQ(f.log[0].rfind("  歌词：「Blue Sky」查询失败（", 0), 0u) << f.log[0];
    EXPECT_NE(f.log[0].find("），不显示"), std::string::npos);
    EXPECT_TRUE(d.lyricsControl()->lyricsTried().empty());
    EXPECT_TRUE(std::filesystem::is_empty(f.h.path("lyrics")));
    d.lyricsControl()->lookupOnlineLyricsIfNeeded();
    f.settle(d);
    EXPECT_EQ(f.server.requests().size(), 2u);
}

TEST(ControllerOnlineLyrics, LookupWaitsForALengthAndAsksWithTheEngines) {
    Online o;
    auto& c = o.make();
    c.lyricsControl()->setLyricsEnabled(true, true);
    // A file no reader understands: its item has no length of its own, so nothing is asked yet.
    const Url song = o.h.file("music/Nova - Blue Sky.flac");
    o.open(c, song);
    ASSERT_FALSE(c.current()->duration);
    EXPECT_FALSE(c.lyricsControl()->lyricsSearching());
    EXPECT_TRUE(o.server.requests().empty());
    // The engine reports the loaded file's length: the lookup starts with it.
    o.h.engine->doubles["duration"] = 200;
    o.h.send(testing::fileLoaded(song.path()));
    ASSERT_EQ(c.transport()->duration(), std::optional<double>(200));
    EXPECT_TRUE(c.lyricsControl()->lyricsSearching());
    o.settle(c);
    ASSERT_FALSE(o.server.requests().empty());
    const std::string target = o.server.requests()[0].target.toStdString();
    EXPECT_NE(target.find("&duration=200"), std::string::npos) << target;
}

TEST(ControllerOnlineLyrics, AnswerForAnItemNoLongerCurrentIsKeptButNotShown) {
    Online o;
    auto& c = o.make();
    c.lyricsControl()->setLyricsEnabled(true, true);
    const Url sky = flac(o.h, "music/sky.flac", "Blue Sky", "Nova");
    const Url rain = flac(o.h, "music/rain.flac", "Rain", "Nova");
    testing::openAndWait(c, {sky, rain}, true);
    ASSERT_TRUE(waitFor([&] { return c.current() && c.covers()->details(*c.current()); }));
    ASSERT_TRUE(c.lyricsControl()->lyricsSearching());
    const std::string skyPath = c.current()->id();
    // The user moves on before the answer arrives.
    c.transport()->next();
    ASSERT_NE(c.current()->id(), skyPath);
    ASSERT_TRUE(waitFor([&] { return c.lyricsControl()->onlineLyrics().count(skyPath) == 1; }));
    EXPECT_NE(c.lyricsControl()->lyricsSource(), std::optional<std::string>("LRCLIB"));
    EXPECT_FALSE(c.lyrics() && c.lyrics()->isSynced);
    // Coming back shows them at once, without asking again.
    const size_t asked = o.server.requests().size();
    c.transport()->previous();
    ASSERT_EQ(c.current()->id(), skyPath);
    EXPECT_EQ(c.lyricsControl()->lyricsSource(), std::optional<std::string>("LRCLIB"));
    EXPECT_EQ(o.server.requests().size(), asked);
}

} // namespace
} // namespace quarl
