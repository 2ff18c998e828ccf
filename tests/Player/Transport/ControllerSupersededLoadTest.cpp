// The controller over the real libmpv engine when a load is replaced before the engine has told
// the player about it: what the old file still reports never reaches the new item.
#include "Support/LoopbackHttp.h"
#include "Support/WaitFor.h"

#include "Support/ControllerHarness.h"
#include "Support/MediaFixtures.h"
#include "Support/Opening.h"

#include "Engine/MPVEngine.h"
#include "Support/RealEngine.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Transport/TransportControl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using quarl::testing::LoopbackHttp;

using namespace quarl;
using namespace quarl::testing;

namespace {

// A quiet FLAC of `seconds` with a title and an artist.
Url song(Harness& h, const std::string& name, double seconds, const std::string& title) {
    const auto file = h.path(name);
    EXPECT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "anullsrc=r=8000:cl=mono", "-t",
                                 std::to_string(seconds), "-c:a", "flac", "-metadata", "title=" + title,
                                 "-metadata", "artist=Nova", file.string()}));
    return Url::fromFilePath(file.string());
}

// The controller over a real engine that plays in real time to no device, its lyrics lookups
// answered "not found" by a loopback server.
struct RealPlayer {
    Harness h;
    LoopbackHttp server{[] { return 0.0; }};
    MPVEngine* mpv = nullptr;

    PlayerController& make() {
        h.makeLyricsService = [this](QObject* parent) {
            LyricsService::Settings settings;
            settings.base = QUrl(server.base() + "/");
            settings.userAgent = "Varel/1 (KELMO local music player for Linux)";
            return std::make_unique<LyricsService>(settings, h.onlineGate, LyricsDiskCache(h.path("lyrics")),
                                                   parent);
        };
        server.answer = [](const LoopbackHttp::Request&) { return LoopbackHttp::Reply{404, ""}; };
        h.makeEngine = realEngine({{"vo", "null"}, {"video", "no"}, {"ao", "null"}}, &mpv);
        return h.make();
    }
};

} // namespace

// A song is replaced by another of a different length while the engine's report of the first one's
// load is still on its way to the player (the second is started from the event handler, just
// before that report is handled): the second item stays current and shows its own length and
// position, never the first's, and its lyrics are asked for with its own length.
TEST(ControllerSupersededLoad, TheReplacedFilesReportsNeverReachTheNewItem) {
    RealPlayer r;
    auto& c = r.make();
    ASSERT_NE(r.mpv->handle(), nullptr);
    c.lyricsControl()->setLyricsEnabled(true, true);
    const double firstLength = 40, secondLength = 25;
    const Url first = song(r.h, "first.flac", firstLength, "Fog Lamp");
    const Url second = song(r.h, "second.flac", secondLength, "Clear Sky");
    openAndWait(c, {first, second}, true);
    ASSERT_EQ(c.queue().items().size(), 2u);
    // The first plays with its tags read and its lyrics looked up.
    int loads = 0;
    QObject::connect(c.transport(), &TransportControl::fileLoaded, [&] { ++loads; });
    ASSERT_TRUE(waitFor([&] {
        return loads > 0 && c.transport()->duration() && c.current() && c.covers()->details(*c.current()) &&
               !c.lyricsControl()->lyricsSearching();
    }));
    ASSERT_NEAR(*c.transport()->duration(), firstLength, 0.5);

    bool switched = false;
    bool secondLoaded = false;
    bool secondPlayed = false;
    size_t askedBefore = 0;
    bool started = false;
    std::vector<double> durations, positions;
    QObject::connect(c.transport(), &TransportControl::durationChanged, [&] {
        if (switched) {
            durations.push_back(c.transport()->durationSeconds());
        }
    });
    QObject::connect(c.transport(), &TransportControl::positionChanged, [&] {
        if (switched) {
            positions.push_back(c.transport()->position());
        }
    });
    const auto handler = r.mpv->onEvent;
    r.mpv->onEvent = [&, handler](const MPVEvent& event) {
        if (event.kind == MPVEvent::Kind::fileLoaded && !switched && started) {
            ASSERT_EQ(event.path(), first.path());
            switched = true;
            askedBefore = r.server.requests().size();
            c.transport()->play(1, 0.0);
        } else if (event.kind == MPVEvent::Kind::fileLoaded && event.path() == second.path()) {
            secondLoaded = true;
        } else if (secondLoaded && event.kind == MPVEvent::Kind::property && event.name() == "time-pos" &&
                   event.value.asDouble().value_or(0) > 0.5) {
            secondPlayed = true;
        }
        handler(event);
    };
    // The first starts again near its end, where no position of the second can be.
    started = true;
    c.transport()->play(0, firstLength - 8);
    // The second plays on for a moment, and its lyrics lookup has been answered.
    ASSERT_TRUE(waitFor([&] { return secondPlayed && !c.lyricsControl()->lyricsSearching(); }));

    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(1));
    EXPECT_EQ(r.mpv->getString("path"), std::optional<std::string>(second.path()));
    ASSERT_TRUE(c.transport()->duration());
    EXPECT_NEAR(*c.transport()->duration(), secondLength, 0.5);
    for (const double d : durations) {
        EXPECT_NEAR(d, secondLength, 0.5) << "a length not the second file's was shown";
    }
    for (const double p : positions) {
        EXPECT_LT(p, secondLength - 8) << "the first file's position was shown";
    }
    std::vector<std::string> asked;
    for (size_t i = askedBefore; i < r.server.requests().size(); ++i) {
        const LoopbackHttp::Request& request = r.server.requests()[i];
        if (request.path == "/api/get") {
            asked.push_back(request.query.queryItemValue("duration").toStdString());
        }
    }
    EXPECT_EQ(asked, std::vector<std::string>{std::to_string(static_cast<int>(secondLength))})
        << "the second song's lyrics were asked for with another length";
    r.mpv->shutdown();
}
