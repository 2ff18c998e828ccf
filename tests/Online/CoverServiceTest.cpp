// Tests of the online cover lookup against a loopback server standing in for MusicBrainz, the Cover
// Art Archive and iTunes; time is a hand-moved clock, so pacing and retry gaps are exact.
#include "Support/LoopbackHttp.h"

#include "Online/Services/CoverService.h"
#include "PlayerCore/CoverSearch/CoverLookup.h"

#include "Support/ManualClock.h"
#include "Support/TempFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <fstream>

using quarl::testing::LoopbackHttp;

using namespace quarl;
using quarl::test::TempFolder;
namespace fs = std::filesystem;
using Reply = LoopbackHttp::Reply;
using Request = LoopbackHttp::Request;
using Kind = CoverOutcome::Kind;

namespace {

// The ids differ only in their first digit and have the canonical lowercase UUID form. Ids of
// another form never reach an image path, as the last test checks.
const std::string groupA = "0f3a6c4e-1b2d-4e5f-8a9b-0c1d2e3f4a5b";
const std::string groupB = "1f3a6c4e-1b2d-4e5f-8a9b-0c1d2e3f4a5b";
const std::string groupC = "2f3a6c4e-1b2d-4e5f-8a9b-0c1d2e3f4a5b";
const std::string groupD = "3f3a6c4e-1b2d-4e5f-8a9b-0c1d2e3f4a5b";

// A PNG of w × h, padded after its end chunk to exactly `size` bytes when asked (decoders stop at
// the end chunk, so padding keeps it decodable).
QByteArray png(int w = 8, int h = 8, int size = 0) {
    // The pixel content does not matter; the tests compare the encoded bytes and their count.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // Padding can only lengthen the file. A size below the encoded length leaves the bytes as they
    // are, so a test that needs an exact size must ask for more than the plain PNG takes.
    if (size > bytes.size()) {
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    }
    return bytes;
}

// Builds a release-group search answer by joining text, with one entry per id in the given order.
// Ids and title go in unescaped, so a quote or backslash in them would break the JSON. An empty
// list gives an empty but valid answer.
QByteArray groups(const std::vector<std::string>& ids, const std::string& title = "Night Roads") {
    QByteArray body = R"({"release-groups":[)";
    for (size_t i = 0; i < ids.size(); ++i) {
        body +=
            (i ? "," : "") + QByteArray::fromStdString(
                                 R"({"id":")" + ids[i] + R"(","title":")" + title +
                                 R"(","primary-type":"Album","artist-credit":[{"name":"The Lanterns"}]})");
    }
    return body + "]}";
}

// The defaults match the title and artist that groups() puts in its answers, so the entries served
// there count as matches for this query.
CoverQuery albumQuery(std::string album = "Night Roads", std::string artist = "The Lanterns") {
    return CoverQuery{"Paper Moon", std::move(artist), std::move(album), 200};
}

// Without an album the lookup goes straight to the recording search, so tests using this query see
// /ws/2/recording as their first request.
CoverQuery trackQuery() {
    return CoverQuery{"03 - Paper Moon", "The Lanterns", std::nullopt, 200};
}

// Holds one service with its own clock, server, gate and cache folder, so that nothing carries
// over between harnesses. The service is declared last and therefore destroyed first, while the
// members it was built with still exist. Lambdas capture this, so a harness must stay where it was
// built.
struct Harness {
    ManualClock clock;
    LoopbackHttp server{[this] { return clock.now(); }};
    NetGate gate{false};
    TempFolder temp{"cover-service"};
    // The settings read this through a lambda, so a test can switch iTunes on after the service
    // has been built.
    bool iTunesOn = false;
    std::unique_ptr<CoverService> service;

    explicit Harness(bool allowLoopbackArtwork = true) {
        CoverServiceSettings settings;
        // The bases end in a slash because the service adds the rest of the path to them; the
        // server then sees, for example, /ws/2/release-group.
        settings.musicBrainzBase = QUrl(server.base() + "/ws/2/");
        settings.coverArtArchiveBase = QUrl(server.base() + "/caa/release-group/");
        settings.musicBrainzSite = "https://musicbrainz.example/release-group/";
        settings.iTunesSearch = QUrl(server.base() + "/search");
        settings.musicStoreSite = "https://music.example/";
        settings.iTunesSite = "https://itunes.example/";
        settings.userAgent = CoverServiceSettings::userAgentFor(std::string("2.5"));
        settings.iTunesEnabled = [this] { return iTunesOn; };
        // The loopback server speaks plain http, so its artwork addresses pass only with this
        // exception. The strict part of the ITunes test turns it off.
        settings.allowLoopbackArtwork = allowLoopbackArtwork;
        CoverImageProbe probe;
        probe.decodes = [](const QByteArray& bytes) { return !QImage::fromData(bytes).isNull(); };
        // Asks the reader for the size without decoding the picture. The copy is needed because
        // QBuffer takes a pointer to a non-const array. An unknown size becomes nullopt instead of
        // an invalid QSize.
        probe.pixelSize = [](const QByteArray& bytes) -> std::optional<QSize> {
            QByteArray copy = bytes;
            QBuffer buffer(&copy);
            QImageReader reader(&buffer);
            const QSize size = reader.size();
            return size.isValid() ? std::optional(size) : std::nullopt;
        };
        service = std::make_unique<CoverService>(settings, gate, clock, CoverDiskCache(temp.path()), probe);
    }

    // Runs the event loop until `done`; the hand clock moves on only while delayed work waits and
    // no request is on its way, so the times the server records are those the service chose.
    template <typename Done> void pump(Done done) {
        // Waiting for events blocks, so done must come true through an event or a scheduled task;
        // there is no time limit. With delayed work pending and no request in flight, time moves
        // in steps of 0.05 s. A wait may therefore end up to a step late, which is why the tests
        // compare gaps with "at least".
        while (!done()) {
            if (clock.scheduledCount() == 0 || service->requestsInFlight() > 0) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            } else {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                clock.advance(0.05);
            }
        }
    }

    // Turns the callback into a return value. The callback writes to a local variable, which stays
    // valid because pump returns only once it is set. An answer given during the call itself also
    // works, since pump then ends at once.
    CoverOutcome lookup(const CoverQuery& query) {
        std::optional<CoverOutcome> outcome;
        service->lookup(query, [&](const CoverOutcome& o) { outcome = o; });
        pump([&] { return outcome.has_value(); });
        return *outcome;
    }

    // Derives the name from the same key function the service uses, so tests need not spell out
    // keys. Passing a query with another artist or album may name another file.
    fs::path file(const CoverQuery& query, const char* extension) const {
        return temp.path() / (CoverLookup::cacheKey(query) + extension);
    }

    // A missing file reads as empty bytes, so comparing with a non-empty image also proves that
    // the file exists.
    static QByteArray read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
    }
};

// Answers the release-group search alone; the recording search and image requests get 404 unless
// the test's own handler takes them first.
Reply mbGroups(const Request& r, const std::vector<std::string>& ids) {
    if (r.path == "/ws/2/release-group") {
        return {200, groups(ids)};
    }
    return {404, "none"};
}

} // namespace

TEST(CoverService, ReleaseGroupThenFrontImage) {
    Harness h;
    // 1500 bytes keeps the image clear of the lower size limit, which ImageRules shows refusing
    // 1000 bytes.
    const QByteArray image = png(8, 8, 1500);
    h.server.answer = [&](const Request& r) -> Reply {
        if (r.path == "/caa/release-group/" + QString::fromStdString(groupA) + "/front") {
            return {200, image};
        }
        return mbGroups(r, {groupA});
    };
    const CoverOutcome outcome = h.lookup(albumQuery());
    ASSERT_EQ(outcome.kind, Kind::found);
    EXPECT_FALSE(outcome.cached);
    EXPECT_EQ(outcome.bytes, image);
    EXPECT_EQ(outcome.record, (CoverFound{"MusicBrainz / Cover Art Archive", "Night Roads",
                                          "https://musicbrainz.example/release-group/" + groupA, true}));
    // One search and one image request, in that order; the checks below rely on it for their
    // indexes.
    ASSERT_EQ(h.server.requests().size(), 2u);
    const Request& search = h.server.requests()[0];
    EXPECT_EQ(search.path, "/ws/2/release-group");
    EXPECT_EQ(search.query.queryItemValue("query", QUrl::FullyDecoded),
              R"(releasegroup:"Night Roads" AND artist:"The Lanterns")");
    EXPECT_EQ(search.query.queryItemValue("fmt"), "json");
    EXPECT_EQ(search.query.queryItemValue("limit"), "25");
    // Query, fmt and limit are the only parameters, so an added one would fail here.
    EXPECT_EQ(search.query.queryItems().size(), 3);
    EXPECT_EQ(search.userAgent(), "Varel/2.5 (KELMO local music player for Linux)");
    EXPECT_EQ(h.server.requests()[1].userAgent(), "Varel/2.5 (KELMO local music player for Linux)");
    // The cache holds the bytes exactly as served, and the next lookup needs no request.
    EXPECT_EQ(Harness::read(h.file(albumQuery(), ".jpg")), image);
    const CoverOutcome again = h.lookup(albumQuery());
    EXPECT_EQ(again.kind, Kind::found);
    EXPECT_TRUE(again.cached);
    EXPECT_EQ(again.bytes, image);
    EXPECT_EQ(h.server.requests().size(), 2u);
    EXPECT_EQ(CoverServiceSettings::userAgentFor(std::nullopt),
              "Varel/1 (KELMO local music player for Linux)");
}

TEST(CoverService, QueryTextsAreCleanedAndEncoded) {
    Harness h;
    h.iTunesOn = true;
    h.server.answer = [](const Request& r) -> Reply {
        if (r.path == "/search") {
            return {200, R"({"results":[]})"};
        }
        return {200, R"({"release-groups":[],"recordings":[]})"};
    };
    // Each text holds a character that is special inside a quoted search phrase. For MusicBrainz
    // the quotes and the backslash are dropped, so Al"bum becomes Album and A\B+C D becomes AB+C
    // D, while the plus stays.
    const CoverQuery query{"Say \"Hi\" + Bye", "A\\B+C D", "Al\"bum", 200};
    EXPECT_EQ(h.lookup(query).kind, Kind::notFound);
    const auto& requests = h.server.requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0].query.queryItemValue("query", QUrl::FullyDecoded),
              R"(releasegroup:"Album" AND artist:"AB+C D")");
    // The raw target is checked because decoding would hide the difference: a bare plus is often
    // read as a space by servers, so it has to travel as %2B.
    EXPECT_NE(requests[0].target.indexOf("AB%2BC%20D"), -1) << requests[0].target.toStdString();
    // An empty release-group answer leads on to the recording search, which uses the title in
    // place of the album.
    EXPECT_EQ(requests[1].path, "/ws/2/recording");
    EXPECT_EQ(requests[1].query.queryItemValue("query", QUrl::FullyDecoded),
              R"(recording:"Say Hi + Bye" AND artist:"AB+C D")");
    EXPECT_EQ(requests[1].query.queryItemValue("limit"), "100");
    // The iTunes term keeps every character; the countries follow the script.
    EXPECT_EQ(requests[2].path, "/search");
    EXPECT_EQ(requests[2].query.queryItemValue("term", QUrl::FullyDecoded), "A\\B+C D Say \"Hi\" + Bye");
    EXPECT_NE(requests[2].target.indexOf("%2B"), -1);
    EXPECT_EQ(requests[2].query.queryItemValue("entity"), "song");
    EXPECT_EQ(requests[2].query.queryItemValue("limit"), "25");
    EXPECT_EQ(requests[2].query.queryItemValue("country"), "us");
    // With no match in the first country the same search is repeated for the next one.
    EXPECT_EQ(requests[3].query.queryItemValue("country"), "gb");
    // A completed search without a match leaves a miss marker that answers the next lookup.
    EXPECT_TRUE(fs::exists(h.file(query, ".none")));
    // The count is copied before the second lookup because requests refers to the server's live
    // list, which would grow along with any new request.
    const size_t sent = requests.size();
    const CoverOutcome again = h.lookup(query);
    EXPECT_EQ(again.kind, Kind::notFound);
    EXPECT_TRUE(again.cached);
    EXPECT_EQ(h.server.requests().size(), sent);
}

TEST(CoverService, SearchesArePacedAndRetried) {
    Harness h;
    int answered = 0;
    h.server.answer = [&](const Request& r) -> Reply {
        if (r.path == "/ws/2/recording") {
            // The counter is raised before the comparison, so requests one and two get 503 and the
            // third gets the empty result.
            return ++answered <= 2 ? Reply{503, "busy"} : Reply{200, R"({"recordings":[]})"};
        }
        return {404, ""};
    };
    // 503, 503, 200: three requests, 2 s and then 4 s apart; the last answer is used.
    const CoverOutcome outcome = h.lookup(trackQuery());
    EXPECT_EQ(outcome.kind, Kind::notFound);
    const auto& r = h.server.requests();
    ASSERT_EQ(r.size(), 3u);
    // The times are those of arrival on the hand clock, so the gaps are the waits the service
    // chose and not real time. The wait doubles from the first repeat to the second.
    EXPECT_GE(r[1].time - r[0].time, 2.0);
    EXPECT_GE(r[2].time - r[1].time, 4.0);

    // Two searches that start together go out 1.1 s apart.
    Harness p;
    p.server.answer = [](const Request&) { return Reply{200, R"({"recordings":[]})"}; };
    int finished = 0;
    p.service->lookup(trackQuery(), [&](const CoverOutcome&) { ++finished; });
    // A different title makes this a separate search; both lookups are started before the event
    // loop runs.
    p.service->lookup(CoverQuery{"Other Song", "The Lanterns", std::nullopt, 100},
                      [&](const CoverOutcome&) { ++finished; });
    p.pump([&] { return finished == 2; });
    ASSERT_EQ(p.server.requests().size(), 2u);
    EXPECT_GE(p.server.requests()[1].time - p.server.requests()[0].time, 1.1);
}

TEST(CoverService, ErrorStatuses) {
    // 404: one request, a failure that names the service and the status; nothing written.
    Harness h;
    h.server.answer = [](const Request&) { return Reply{404, ""}; };
    const CoverOutcome missing = h.lookup(trackQuery());
    EXPECT_EQ(missing.kind, Kind::failed);
    EXPECT_EQ(missing.failure, "MusicBrainz：MusicBrainz 返回 HTTP 404");
    // Unlike 503 and 429, a 404 is not repeated.
    EXPECT_EQ(h.server.requests().size(), 1u);
    // An empty folder shows that not even a miss marker was written, so a later lookup would
    // search again.
    EXPECT_TRUE(fs::is_empty(h.temp.path()));

    // 429 three times: three requests, the last status reported.
    Harness busy;
    busy.server.answer = [](const Request&) { return Reply{429, ""}; };
    // The text before the colon names the step that failed; the rest is the error itself, with the
    // status of the last answer.
    EXPECT_EQ(busy.lookup(trackQuery()).failure, "MusicBrainz：MusicBrainz 返回 HTTP 429");
    EXPECT_EQ(busy.server.requests().size(), 3u);

    // An answer that does not decode fails the search.
    Harness garbled;
    // The answer is valid JSON, but the title is a number where text is expected. It has to count
    // as a failure and not as an empty result, or a miss marker would hide the song from later
    // lookups.
    garbled.server.answer = [](const Request&) { return Reply{200, R"({"recordings":[{"title":5}]})"}; };
    EXPECT_EQ(garbled.lookup(trackQuery()).kind, Kind::failed);
    EXPECT_TRUE(fs::is_empty(garbled.temp.path()));
}

TEST(CoverService, ImageRules) {
    struct Case {
        const char* name;
        // Decides the image answer from the candidate letter, the last part of the path, and how
        // often that same pair was asked before, starting at 0.
        std::function<Reply(const QString& candidate, const QString& path, int attempt)> caa;
        std::vector<QString> expected; // image requests, as "<candidate letter>/<path>"
        Kind kind;
    };
    // 1001 bytes is the smallest size that passes, one more than the 1000 refused in the third
    // case.
    const QByteArray good = png(8, 8, 1001);
    const std::vector<Case> cases{
        {"404 skips the candidate",
         [&](const QString& c, const QString&, int) {
             // A 404 means this candidate has no front image, so front-1200 is not tried and B
             // comes next.
             return c == "A" ? Reply{404, ""} : Reply{200, good};
         },
         {"A/front", "B/front"},
         Kind::found},
        {"403 asks front-1200",
         [&](const QString&, const QString& p, int) {
             // Other refusals concern the one address only, so the same candidate is asked for its
             // smaller image.
             return p == "front" ? Reply{403, ""} : Reply{200, good};
         },
         {"A/front", "A/front-1200"},
         Kind::found},
        {"1000 bytes are refused",
         [&](const QString& c, const QString&, int) {
             // Both of A's addresses serve the same 1000 bytes, so each is refused in turn before
             // B is asked.
             return c == "A" ? Reply{200, png(8, 8, 1000)} : Reply{200, good};
         },
         {"A/front", "A/front-1200", "B/front"},
         Kind::found},
        {"503 is repeated once",
         [&](const QString&, const QString& p, int attempt) {
             // front fails on both tries. front-1200 fails on attempt 0 and succeeds on attempt 1,
             // which makes four requests, all for candidate A.
             return p == "front" || attempt == 0 ? Reply{503, ""} : Reply{200, good};
         },
         {"A/front", "A/front", "A/front-1200", "A/front-1200"},
         Kind::found},
        {"undecodable bytes are refused",
         [&](const QString& c, const QString&, int) {
             // At 5000 bytes the size rule is met, so only the decoding check can refuse these.
             return c == "A" ? Reply{200, QByteArray(5000, 'x')} : Reply{200, good};
         },
         {"A/front", "A/front-1200", "B/front"},
         Kind::found},
        {"only three candidates",
         [&](const QString&, const QString&, int) {
             // The search returns four groups, but D is never asked. Three plain 404 answers add
             // up to not found, not to a failure.
             return Reply{404, ""};
         },
         {"A/front", "B/front", "C/front"},
         Kind::notFound},
    };
    // Turns ids back into the short letters used in the expected lists.
    const std::map<std::string, QString> letters{{groupA, "A"}, {groupB, "B"}, {groupC, "C"}, {groupD, "D"}};
    for (const Case& c : cases) {
        Harness h;
        std::map<QString, int> attempts;
        std::vector<QString> seen;
        h.server.answer = [&](const Request& r) -> Reply {
            // The leading slash gives an empty first part, so /caa/release-group/<id>/front splits
            // into five, with the id at index 3 and the image name at index 4.
            const QStringList parts = r.path.split('/');
            if (r.path.startsWith("/caa/release-group/") && parts.size() == 5) {
                const QString key = letters.at(parts[3].toStdString()) + "/" + parts[4];
                seen.push_back(key);
                // The count is raised after its value is passed on, so the first request for a key
                // is attempt 0.
                return c.caa(letters.at(parts[3].toStdString()), parts[4], attempts[key]++);
            }
            return mbGroups(r, {groupA, groupB, groupC, groupD});
        };
        const CoverOutcome outcome = h.lookup(albumQuery());
        EXPECT_EQ(outcome.kind, c.kind) << c.name;
        // Comparing the whole list checks the order and the number of requests, not just which
        // candidates were reached.
        EXPECT_EQ(seen, c.expected) << c.name;
        if (c.kind == Kind::found) {
            EXPECT_EQ(outcome.bytes, good) << c.name;
        }
    }
}

TEST(CoverService, RepeatWaitsAndNetworkTroubleIsNoMiss) {
    Harness h;
    h.server.answer = [](const Request& r) -> Reply {
        // The search succeeds and names one group, so what goes wrong lies in the image step
        // alone.
        return r.path.startsWith("/caa/") ? Reply{503, ""} : mbGroups(r, {groupA});
    };
    const CoverOutcome outcome = h.lookup(albumQuery());
    // Every image request failed on the server: a failed lookup, not a miss marker.
    EXPECT_EQ(outcome.kind, Kind::failed);
    EXPECT_TRUE(outcome.failure.startsWith("MusicBrainz："));
    EXPECT_FALSE(fs::exists(h.file(albumQuery(), ".none")));
    const auto& r = h.server.requests();
    // One search, then front twice and front-1200 twice. The gaps measured below are those between
    // the two tries at one address, at indexes 1 and 2 and at 3 and 4.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_GE(r[2].time - r[1].time, 1.5);
    EXPECT_GE(r[4].time - r[3].time, 1.5);
}

TEST(CoverService, OfflineWindowIsSilent) {
    Harness h;
    // A refused connection opens the gate's offline window.
    std::optional<NetResult> refused;
    QObject context;
    // Nothing is expected to listen on port 1, so the connection is refused at once. The request
    // goes through the gate itself because the service shares it and so meets the window this
    // opens.
    h.gate.data(QNetworkRequest(QUrl("http://127.0.0.1:1/")), &context,
                [&](const NetResult& r) { refused = r; });
    h.pump([&] { return refused.has_value(); });
    ASSERT_TRUE(h.gate.isOffline());
    h.iTunesOn = true;
    const CoverOutcome outcome = h.lookup(trackQuery());
    EXPECT_EQ(outcome.kind, Kind::failed);
    // The iTunes step still runs after MusicBrainz has failed, so the message names both steps, in
    // that order.
    EXPECT_TRUE(outcome.failure.startsWith("MusicBrainz：连不上服务器；iTunes："))
        << outcome.failure.toStdString();
    // The server is up and would have answered, so an empty list shows that the gate held the
    // requests back.
    EXPECT_TRUE(h.server.requests().empty());
    EXPECT_TRUE(fs::is_empty(h.temp.path()));
}

TEST(CoverService, ITunes) {
    const QByteArray art = png(8, 8, 1200);
    // Builds one iTunes result that fits the test queries: same title, artist and album, and
    // 200000 ms for a length of 200. Passing false leaves out collectionId.
    const auto search = [](const QString& artwork, bool collection = true) {
        return QByteArray(R"({"results":[{"trackName":"Paper Moon","artistName":"The Lanterns",)") +
               (collection ? R"("collectionId":42,)" : "") +
               R"("collectionName":"Night Roads","trackTimeMillis":200000,"artworkUrl100":")" +
               artwork.toUtf8() + R"("}]})";
    };
    // MusicBrainz failing and iTunes finding a cover: the cover wins and is cached.
    Harness h;
    h.iTunesOn = true;
    h.server.answer = [&](const Request& r) -> Reply {
        if (r.path == "/search") {
            return {200, search(h.server.base() + "/art/100x100bb.png")};
        }
        // The answer offers a 100x100 address, but only the 10000x10000 form is served here.
        // Finding the cover therefore proves that the service rewrote the size in the address.
        if (r.path == "/art/10000x10000bb.png") {
            return {200, art};
        }
        return {500, ""};
    };
    const CoverOutcome outcome = h.lookup(albumQuery());
    ASSERT_EQ(outcome.kind, Kind::found);
    // The link is put together from the store site, the country that answered and the collection
    // id, giving us/album/42.
    EXPECT_EQ(outcome.record,
              (CoverFound{"iTunes", "Night Roads", "https://music.example/us/album/42", true}));
    EXPECT_EQ(Harness::read(h.file(albumQuery(), ".jpg")), art);

    // Artwork addresses from answers are fetched over https only.
    Harness strict(false);
    strict.iTunesOn = true;
    strict.server.answer = [&](const Request& r) -> Reply {
        if (r.path == "/search") {
            return {200, search(strict.server.base() + "/art/100x100bb.png", false)};
        }
        // The artwork would be served if asked for, so a missing /art request can only be the
        // service's own choice.
        return r.path.startsWith("/art") ? Reply{200, art} : Reply{200, R"({"recordings":[]})"};
    };
    // Artwork refused for its address counts as no match, not as a failure.
    EXPECT_EQ(strict.lookup(trackQuery()).kind, Kind::notFound);
    for (const Request& r : strict.server.requests()) {
        EXPECT_FALSE(r.path.startsWith("/art")) << r.path.toStdString();
    }

    // A 503 from the first country ends the iTunes step; both failures are named.
    Harness failing;
    failing.iTunesOn = true;
    failing.server.answer = [](const Request& r) -> Reply {
        return r.path == "/search" ? Reply{503, ""} : Reply{404, ""};
    };
    const CoverOutcome failed = failing.lookup(trackQuery());
    EXPECT_EQ(failed.failure, "MusicBrainz：MusicBrainz 返回 HTTP 404；iTunes：" +
                                  QString::fromUtf8(describe(NetErrorCode::badServerResponse)));
    // A single /search entry shows that a 503 from iTunes is neither repeated, as MusicBrainz
    // searches are, nor followed by the next country.
    EXPECT_EQ(failing.server.paths(), (std::vector<QString>{"/ws/2/recording", "/search"}));
}

TEST(CoverService, CacheRules) {
    Harness h;
    h.server.answer = [](const Request&) { return Reply{200, R"({"recordings":[]})"}; };
    // A default marker answers without a request, even beside a cached image.
    const CoverDiskCache& cache = h.service->cache();
    const std::string key = CoverLookup::cacheKey(albumQuery());
    // The image is only 8 by 8 pixels, so the later answer from the cache must rest on the hiRes
    // flag in the record.
    cache.writeFound(key, png(), CoverFound{"iTunes", "a", "l", true});
    cache.writeUserDefault(key);
    EXPECT_EQ(h.lookup(albumQuery()).kind, Kind::userDefault);
    // Only the marker goes; the image and record written before it stay and answer the next
    // lookup.
    cache.clearUserDefault(key);
    // A hi-res record answers from the cache whatever the image size.
    const CoverOutcome cached = h.lookup(albumQuery());
    EXPECT_EQ(cached.kind, Kind::found);
    EXPECT_TRUE(cached.cached);
    EXPECT_TRUE(h.server.requests().empty());
    // Bytes that no longer decode are forgotten and searched again.
    cache.writeFound(key, "broken bytes", CoverFound{"iTunes", "a", "l", true});
    // The earlier answer has no release-groups list, which the album search needs, so an answer
    // with both lists is set before searching begins.
    h.server.answer = [](const Request&) { return Reply{200, R"({"release-groups":[],"recordings":[]})"}; };
    EXPECT_EQ(h.lookup(albumQuery()).kind, Kind::notFound);
    EXPECT_FALSE(h.server.requests().empty());
    EXPECT_FALSE(fs::exists(h.file(albumQuery(), ".jpg")));
    // A low-resolution record without hiRes is upgraded at its source; nothing found keeps it.
    const size_t before = h.server.requests().size();
    // The search just above ended without a match and left a miss marker. It is removed so that
    // the check for .none below speaks only for the upgrade lookup.
    fs::remove(h.file(albumQuery(), ".none"));
    // Without a hiRes flag the size of the image decides, and 8 by 8 pixels is low enough to start
    // a search for a better one.
    cache.writeFound(key, png(), CoverFound{"MusicBrainz / Cover Art Archive", "a", "l", std::nullopt});
    const CoverOutcome kept = h.lookup(albumQuery());
    EXPECT_EQ(kept.kind, Kind::found);
    // The search ran, as the request count shows, yet the answer is the old image from the cache.
    // A failed upgrade must not cost the user a cover already held.
    EXPECT_TRUE(kept.cached);
    EXPECT_GT(h.server.requests().size(), before);
    EXPECT_FALSE(fs::exists(h.file(albumQuery(), ".none")));
    // Unsearchable queries: no request, no marker.
    const size_t sent = h.server.requests().size();
    // The artist is the Chinese text for "unknown artist" and there is no album, which leaves
    // nothing useful to search for.
    EXPECT_EQ(h.lookup(CoverQuery{"Song", "未知艺人", std::nullopt, 100}).kind, Kind::notFound);
    EXPECT_EQ(h.server.requests().size(), sent);
}

TEST(CoverService, SharedLookupsOfOneAlbumMakeOneSearch) {
    Harness h;
    const QByteArray image = png(8, 8, 2000);
    h.server.answer = [&](const Request& r) -> Reply {
        return r.path.startsWith("/caa/") ? Reply{200, image} : mbGroups(r, {groupA});
    };
    std::vector<CoverOutcome> outcomes;
    h.service->lookupShared(CoverQuery{"Paper Moon", "The Lanterns", "Night Roads", 200},
                            [&](const CoverOutcome& o) { outcomes.push_back(o); });
    // Title, length and the "(Deluxe)" suffix differ from the first query, yet both count as the
    // same album and share one search.
    h.service->lookupShared(CoverQuery{"Other Song", "The Lanterns", "Night Roads (Deluxe)", 150},
                            [&](const CoverOutcome& o) { outcomes.push_back(o); });
    h.pump([&] { return outcomes.size() == 2; });
    // One search and one image request serve both callers; separate lookups would have doubled
    // that.
    EXPECT_EQ(h.server.paths().size(), 2u);
    EXPECT_EQ(outcomes[0].bytes, image);
    EXPECT_EQ(outcomes[1].bytes, image);
}

TEST(CoverService, NonCanonicalIdsNeverReachAPath) {
    Harness h;
    // Neither id has the UUID form. The first would climb out of the image folder if it were
    // joined to the base address, so ids have to be checked before a path is built from them.
    h.server.answer = [](const Request& r) -> Reply { return mbGroups(r, {"../../etc/passwd", "ABC"}); };
    EXPECT_EQ(h.lookup(albumQuery()).kind, Kind::notFound);
    // The raw target is printed on failure because it shows the path as sent, before any decoding.
    for (const Request& r : h.server.requests()) {
        EXPECT_FALSE(r.path.startsWith("/caa/")) << r.target.toStdString();
    }
}
