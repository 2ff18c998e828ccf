// Tests of the online lyrics lookup against a loopback server standing in for LRCLIB: request order,
// query values, user agent, the at-most-two-requests rule and the disk cache with its miss markers.
#include "Support/LoopbackHttp.h"

#include "Online/Services/LyricsService.h"
#include "PlayerCore/Lyrics/LyricsLookup.h"

#include "Support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <fstream>

using quarl::testing::LoopbackHttp;

using namespace quarl;
using quarl::test::TempFolder;
namespace fs = std::filesystem;
using Reply = LoopbackHttp::Reply;
using Request = LoopbackHttp::Request;
using Kind = LyricsOutcome::Kind;

namespace {

const QByteArray userAgent = "Varel/2.5 (KELMO local music player for Linux)";
const std::string synced = "[00:01.00]first\n[00:02.50]second";

// Title, artist and lyrics must hold no quotes or backslashes, because only line feeds are
// escaped. The lyrics always go out as "syncedLyrics", even when they hold no time tag, so a test
// can offer text the service must turn down.
QByteArray recordJson(const std::string& title, const std::string& artist, double duration,
                      const std::string& lyrics = synced, bool instrumental = false) {
    QByteArray json = "{\"id\":7,\"trackName\":\"" + QByteArray::fromStdString(title) + "\",\"artistName\":\"" +
                      QByteArray::fromStdString(artist) + "\",\"duration\":" + QByteArray::number(duration) +
                      ",\"instrumental\":" + (instrumental ? "true" : "false") + ",\"syncedLyrics\":";
    // A raw line feed is not allowed inside a JSON string. The one between the two lines of
    // "synced" becomes a backslash and an n, and the parser turns it back.
    QByteArray escaped = QByteArray::fromStdString(lyrics).replace("\n", "\\n");
    return json + "\"" + escaped + "\"}";
}

// One service with its own server, gate and cache folder. The service is declared last so that it
// is destroyed first, while everything it was built with still exists.
struct Harness {
    LoopbackHttp server{[] { return 0.0; }};
    NetGate gate{false};
    TempFolder temp{"lyrics-service"};
    std::unique_ptr<LyricsService> service;

    // Without an address the service talks to the harness's own server. A given address replaces
    // it, which lets a test point the service at a port where nothing listens.
    explicit Harness(QUrl base = {}) {
        LyricsService::Settings settings;
        settings.base = base.isEmpty() ? QUrl(server.base() + "/") : base;
        settings.userAgent = userAgent;
        service = std::make_unique<LyricsService>(settings, gate, LyricsDiskCache(temp.path()));
    }

    // Turns the callback into a return value by running the event loop on this thread, where the
    // loopback server needs it too. An outcome delivered inside lookup() itself skips the loop.
    // There is no time limit, so the wait depends on the service calling back for every query.
    LyricsOutcome lookup(const LyricsQuery& query) {
        std::optional<LyricsOutcome> outcome;
        service->lookup(query, [&](const LyricsOutcome& o) { outcome = o; });
        while (!outcome) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return *outcome;
    }

    // The album is not part of the key, so queries that differ only in album share one file. The
    // tests look for ".lrc" after a hit and ".none" after a miss.
    fs::path file(const LyricsQuery& q, const char* extension) const {
        return temp.path() / (LyricsLookup::cacheKey(q.title, q.artist, q.duration) + extension);
    }
};

// Each value exercises a conversion: the leading "03. " is dropped from the request, the ampersand
// in the album must be percent-encoded, and 215.4 is sent as 215.
LyricsQuery song() {
    return LyricsQuery{"03. Blue Sky (Live)", std::string("Nova"), std::string("Skies & Seas"), 215.4};
}

TEST(LyricsService, GetFirstWithItsQueryValuesAndUserAgent) {
    Harness h;
    h.server.answer = [](const Request& r) {
        return r.path == "/api/get" ? Reply{200, recordJson("Blue Sky", "Nova", 215)} : Reply{404, ""};
    };
    const LyricsOutcome outcome = h.lookup(song());
    EXPECT_EQ(outcome.kind, Kind::found);
    EXPECT_EQ(outcome.lyrics, synced);
    EXPECT_FALSE(outcome.cached);
    ASSERT_EQ(h.server.requests().size(), 1u);
    const Request& get = h.server.requests()[0];
    // The cleaned title, the artist and album as they are, whole seconds; in this order.
    EXPECT_EQ(get.target, "/api/get?track_name=Blue%20Sky%20%28Live%29&artist_name=Nova&album_name=Skies%20%26%20Seas&duration=215");
    EXPECT_EQ(get.userAgent(), userAgent);
    // The hit is cached as it came; the next lookup of the same track asks nobody.
    std::ifstream in(h.file(song(), ".lrc"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), synced);
    // Both the shorter title and the other duration must lead to the same cache entry. 215.4 and
    // 214.6 both round to 215, whereas cutting off the fraction would give 215 and 214 and miss
    // the file. "(Live)" is sent to the server but must not separate the keys.
    LyricsQuery same = song();
    same.title = "Blue Sky";
    same.duration = 214.6;
    const LyricsOutcome again = h.lookup(same);
    EXPECT_EQ(again.kind, Kind::found);
    EXPECT_TRUE(again.cached);
    EXPECT_EQ(h.server.requests().size(), 1u);
}

TEST(LyricsService, RejectedGetLeadsToOneSearch) {
    // What "get" answers: nothing, or a record that cannot be used.
    const std::vector<Reply> gets{
        {404, "missing"},
        {200, recordJson("Blue Sky", "Nova", 215, synced, true)},      // instrumental
        {200, recordJson("Blue Sky", "Nova", 215, "plain words")},    // no time tag
        {200, recordJson("Other Song", "Nova", 215)},                 // another title
        {200, recordJson("Blue Sky", "Nova", 230)},                   // too long
    };
    // A fresh harness for each reply, since the hit cached in one round would otherwise answer the
    // next without a request.
    for (const Reply& get : gets) {
        Harness h;
        h.server.answer = [&](const Request& r) {
            if (r.path == "/api/get") {
                return get;
            }
            // Search answers with an array, "get" with a single object. The record's 216 seconds
            // are close enough to the 215.4 asked for, while the 230 in the list above is 14.6
            // seconds off and must be rejected.
            return Reply{200, "[" + recordJson("Blue Sky", "Nova", 216) + "]"};
        };
        LyricsQuery query = song();
        // An empty album is left out of the request altogether, not sent as an empty value.
        query.album = "";
        const LyricsOutcome outcome = h.lookup(query);
        EXPECT_EQ(outcome.kind, Kind::found) << get.body.toStdString();
        ASSERT_EQ(h.server.requests().size(), 2u);
        EXPECT_EQ(h.server.requests()[0].target, "/api/get?track_name=Blue%20Sky%20%28Live%29&artist_name=Nova&duration=215");
        EXPECT_EQ(h.server.requests()[1].target, "/api/search?track_name=Blue%20Sky%20%28Live%29&artist_name=Nova");
        EXPECT_EQ(h.server.requests()[1].userAgent(), userAgent);
    }
}

// A missing artist, a blank one and the Chinese label for various artists all count as unknown.
// "get" is then skipped, and the record by "Someone" is accepted because there is no artist to
// hold it against.
TEST(LyricsService, UnknownArtistSendsOnlyTheFreeTextSearch) {
    for (const std::optional<std::string>& artist : {std::optional<std::string>(), std::optional<std::string>("  "),
                                                     std::optional<std::string>("群星")}) {
        Harness h;
        h.server.answer = [](const Request&) { return Reply{200, "[" + recordJson("Blue Sky", "Someone", 215) + "]"}; };
        LyricsQuery query = song();
        query.artist = artist;
        EXPECT_EQ(h.lookup(query).kind, Kind::found);
        ASSERT_EQ(h.server.requests().size(), 1u);
        EXPECT_EQ(h.server.requests()[0].target, "/api/search?q=Blue%20Sky%20%28Live%29");
    }
}

TEST(LyricsService, MissMarkerHonouredForThreeDays) {
    Harness h;
    // No answer is set on the server. The lookup tries "get" and then search, and the miss leaves
    // an empty file whose modification time alone tells its age.
    const LyricsOutcome first = h.lookup(song());
    EXPECT_EQ(first.kind, Kind::notFound);
    EXPECT_FALSE(first.cached);
    EXPECT_EQ(h.server.requests().size(), 2u);
    const fs::path marker = h.file(song(), ".none");
    ASSERT_TRUE(fs::exists(marker));
    EXPECT_EQ(fs::file_size(marker), 0u);

    const auto now = fs::file_time_type::clock::now();
    struct Case {
        std::chrono::seconds age; // negative: dated in the future
        bool honoured;
    };
    // Three days are 259 200 seconds. The first case stays a minute inside the limit, which leaves
    // room for the time the test itself takes; the second lies one second past it. A marker dated
    // an hour ahead is not believed either, or a wrong clock could hold back lookups for longer
    // than three days.
    const Case cases[] = {{std::chrono::seconds(259'200 - 60), true},
                          {std::chrono::seconds(259'201), false},
                          {std::chrono::seconds(-3600), false}};
    for (const Case& c : cases) {
        // Dated anew in every round, so no case depends on what the lookup before it did to the
        // marker. This overload throws if the file is gone.
        fs::last_write_time(marker, now - c.age);
        const size_t before = h.server.requests().size();
        const LyricsOutcome outcome = h.lookup(song());
        EXPECT_EQ(outcome.kind, Kind::notFound);
        EXPECT_EQ(outcome.cached, c.honoured) << c.age.count();
        EXPECT_EQ(h.server.requests().size() - before, c.honoured ? 0u : 2u) << c.age.count();
    }
    // An empty ".lrc" counts as absent: the marker still answers.
    fs::last_write_time(marker, fs::file_time_type::clock::now());
    // The temporary stream creates the file and closes it at the end of the statement, before the
    // lookup looks at it.
    std::ofstream(h.file(song(), ".lrc"));
    EXPECT_TRUE(h.lookup(song()).cached);
}

// A failure says nothing about whether lyrics exist. A marker written for it would turn a short
// outage into three days of "not found", so the outcome must be "failed" and the folder must stay
// without either file.
TEST(LyricsService, FailuresWriteNoMarker) {
    struct Case {
        const char* name;
        std::function<Reply(const Request&)> answer;
    };
    const std::vector<Case> cases{
        {"server error on get", [](const Request&) { return Reply{500, "boom"}; }},
        {"server error on search",
         [](const Request& r) { return r.path == "/api/get" ? Reply{404, ""} : Reply{503, "busy"}; }},
        {"undecodable record", [](const Request&) { return Reply{200, "{\"trackName\":\"Blue Sky\"}"}; }},
    };
    for (const Case& c : cases) {
        Harness h;
        h.server.answer = c.answer;
        const LyricsOutcome outcome = h.lookup(song());
        EXPECT_EQ(outcome.kind, Kind::failed) << c.name;
        EXPECT_FALSE(outcome.message.empty()) << c.name;
        EXPECT_FALSE(fs::exists(h.file(song(), ".none"))) << c.name;
        EXPECT_FALSE(fs::exists(h.file(song(), ".lrc"))) << c.name;
    }
    // A transport failure (nothing listens on the port).
    Harness refused(QUrl("http://127.0.0.1:1/"));
    const LyricsOutcome outcome = refused.lookup(song());
    EXPECT_EQ(outcome.kind, Kind::failed);
    EXPECT_FALSE(fs::exists(refused.file(song(), ".none")));
}

} // namespace
