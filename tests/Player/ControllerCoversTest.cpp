// Tests of the controller's cover flow: online lookups joined per album, the source switches, the
// cover commands and their HUD texts, and the cover handed to Now Playing.
#include "Online/CoverServer.h"

#include "Support/ControllerHarness.h"

#include "PlayerCore/Covers/CoverLookup.h"
#include "System/Prefs/PrefKeys.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;
using Reply = CoverServer::Reply;
using Request = CoverServer::Request;
namespace fs = std::filesystem;

namespace {

// Runs the controller's online cover lookups against a CoverServer, with requests, answers and
// time under the tests' control. CoversHarness points the cover service at that server, which
// answers one album search and its picture. A test opens songs, starts lookups and calls pump()
// until the expected state appears. Results land in the controller's covers state (info, outcome,
// tried) and go on from there to the cover key, the palette and Now Playing. Server and service
// share the harness's hand clock, so delayed work moves on only when pump() advances it.
const std::string group = "0f3a6c4e-1b2d-4e5f-8a9b-0c1d2e3f4a5b";

QByteArray png() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 60, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The zero bytes after the PNG data keep the reply above 2000 bytes however well one plain
    // colour compresses; decoding still gives the 40 by 30 picture that the tests look for.
    return bytes.append(QByteArray(2000, '\0'));
}

// Adds a server and a real CoverService to Harness. The constructor only stores the two callbacks,
// so a test can still replace server.answer before its first lookup.
struct CoversHarness : Harness {
    CoverServer server{[this] { return clock.now(); }};
    NetGate gate{false};
    QByteArray image = png();

    CoversHarness() {
        makeCoverService = [this](QObject* parent) {
            CoverServiceSettings settings;
            // The answer function below matches paths under these bases: "/ws/2/" followed by
            // "release-group", and "/caa/" followed by the group id and "/front".
            settings.musicBrainzBase = QUrl(server.base() + "/ws/2/");
            settings.coverArtArchiveBase = QUrl(server.base() + "/caa/");
            settings.musicBrainzSite = "https://mb.example/release-group/";
            settings.iTunesSearch = QUrl(server.base() + "/search");
            CoverImageProbe probe;
            probe.decodes = [](const QByteArray& b) { return !QImage::fromData(b).isNull(); };
            return std::make_unique<CoverService>(settings, gate, clock, CoverDiskCache(path("covers")),
                                                  probe, parent);
        };
        server.answer = [this](const Request& r) -> Reply {
            if (r.path == "/ws/2/release-group") {
                // Title and artist equal the defaults of song(), so the result fits those songs;
                // the id returned here becomes part of the picture's path.
                return {200, QByteArray::fromStdString(R"({"release-groups":[{"id":")" + group +
                                                       R"(","title":"Night Roads","primary-type":"Album",)"
                                                       R"("artist-credit":[{"name":"The Lanterns"}]}]})")};
            }
            if (r.path.startsWith("/caa/")) {
                return {200, image};
            }
            // Everything else is refused, the iTunes "/search" included, so a cover can come only
            // from the MusicBrainz route.
            return {404, ""};
        };
    }

    // Runs the event loop until `done`; the hand clock moves on only while delayed work waits and
    // no request is on its way (the search pacing waits on it).
    template <typename Done> void pump(Done done) {
        // `done` has to come true in the end, since the loop has no limit of its own.
        while (!done()) {
            // With nothing scheduled or a request under way, only an event can bring progress, so
            // block for one. Advancing the clock here could run timers ahead of the answer.
            if (clock.scheduledCount() == 0 || controller->coverService().requestsInFlight() > 0) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            } else {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                // Small steps let events be handled between them: a delay of 1 on this clock takes
                // 20 rounds.
                clock.advance(0.05);
            }
        }
    }

    // Creates the file and an item with its tags set by hand. The controller makes its own item
    // when the url is opened; the two agree in their id, which is why a.id() finds the queue's
    // covers.
    MediaItem song(const std::string& name, std::optional<std::string> album = "Night Roads",
                   std::string artist = "The Lanterns") {
        MediaItem item(file(name + ".flac"));
        item.title = name;
        item.artist = std::move(artist);
        item.album = std::move(album);
        item.duration = 200;
        return item;
    }
};

} // namespace

TEST(ControllerCovers, TwoSongsOfOneAlbumShareOneSearch) {
    CoversHarness h;
    PlayerController& c = h.make();
    const MediaItem a = h.song("Paper Moon");
    const MediaItem b = h.song("Other Song");
    c.open({a.url, b.url}, true);
    c.lookupOnlineCoverIfNeeded(a);
    c.lookupOnlineCoverIfNeeded(b);
    c.lookupOnlineCoverIfNeeded(a); // already tried: no second lookup
    // Both songs need an entry, since the one shared answer must be handed to each of them.
    h.pump([&] { return c.covers().info.size() == 2; });
    // The exact list fixes the order too: the picture can be asked for only with the id from the
    // search.
    EXPECT_EQ(h.server.paths(), (std::vector<QString>{"/ws/2/release-group",
                                                      QString::fromStdString("/caa/" + group + "/front")}));
    const auto artA = c.art(a);
    const auto artB = c.art(b);
    ASSERT_TRUE(artA && artB);
    EXPECT_EQ(artA->origin, "online");
    EXPECT_EQ(artA->fadeID(), "online-0");
    EXPECT_EQ(artA->image.size(), QSize(40, 30));
    EXPECT_EQ(c.covers().outcome.at(a.id()), "online");
    EXPECT_EQ(c.coverSourceText(a.id()), "当前：MusicBrainz「Night Roads」");
    // The current item's palette and key follow its cover, and Now Playing carries the picture.
    EXPECT_EQ(c.coverKey(), a.id() + "-online-0");
    EXPECT_EQ(c.coverPalette(), artA->palette);
    ASSERT_FALSE(h.nowPlaying->updates.empty());
    EXPECT_EQ(h.nowPlaying->updates.back().artwork.size(), QSize(40, 30));
}

TEST(ControllerCovers, PlaceholderArtistsStayOffline) {
    CoversHarness h;
    PlayerController& c = h.make();
    // No album, and an artist text that means "unknown artist", leave nothing to search by.
    const MediaItem item = h.song("Paper Moon", std::nullopt, "未知艺人");
    c.open({item.url}, false);
    c.lookupOnlineCoverIfNeeded(item);
    c.lookupOnlineCoverIfNeeded(item);
    EXPECT_EQ(c.covers().outcome.at(item.id()), "noinfo");
    // Not marked as tried, so this refusal does not bar a lookup once the item has better tags.
    EXPECT_EQ(c.covers().tried.count(item.id()), 0u);
    // A file cover or a video never asks.
    MediaItem video = h.song("Clip");
    // Album and artist are the usual defaults here, so only the kind can hold the lookup back.
    video.kind = MediaKind::video;
    c.lookupOnlineCoverIfNeeded(video);
    EXPECT_EQ(c.covers().tried.count(video.id()), 0u);
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.server.requests().empty());
}

TEST(ControllerCovers, SwitchesAndCommands) {
    CoversHarness h;
    PlayerController& c = h.make();
    // The queue's own item is made from the opened file and not from `a`, so the artist is put
    // into the file name as well.
    const MediaItem a = h.song("The Lanterns - Paper Moon");
    c.open({a.url}, true);
    c.lookupOnlineCoverIfNeeded(a);
    h.pump([&] { return c.covers().info.size() == 1; });

    // Online covers off: the online cover gives way to the generated one.
    c.setOnlineCoversEnabled(false, false);
    EXPECT_EQ(c.hudText(), "联网查找专辑封面：关（用默认封面）");
    EXPECT_FALSE(c.onlineCoversEnabled());
    EXPECT_TRUE(c.covers().info.empty());
    // The key changes at once, while the generated cover may come later and is waited for below.
    EXPECT_EQ(c.coverKey(), a.id() + "-cleared");
    EXPECT_EQ(h.prefs.flag(prefkeys::onlineCovers), false);
    h.pump([&] { return c.covers().store.peek(a.id()) != nullptr; });
    EXPECT_TRUE(c.covers().store.peek(a.id())->isGenerated);
    EXPECT_EQ(c.coverSourceText(a.id()), "当前：默认封面");

    // Searching again switches online covers on quietly.
    c.refetchCover(0);
    EXPECT_EQ(c.hudText(), "重新查找封面…");
    EXPECT_TRUE(c.onlineCoversEnabled());
    EXPECT_EQ(h.prefs.flag(prefkeys::onlineCovers), true);

    // Keeping the default cover writes the marker; a later lookup of that search returns the choice
    // without a request.
    const MediaItem queued = c.queue().items()[0];
    c.useDefaultCover(0);
    EXPECT_EQ(c.hudText(), "已改用默认封面");
    // The marker is named after the search and not the item: the cache key of the query plus
    // ".default".
    const std::string key = CoverLookup::cacheKey(c.coverQuery(queued));
    EXPECT_TRUE(fs::exists(h.path("covers") / (key + ".default")));
    EXPECT_EQ(c.covers().tried.count(queued.id()), 1u);
    // useDefaultCover marked the item as tried, which would stop the next lookup before it reached
    // the marker.
    c.covers().tried.erase(queued.id());
    // The search begun by refetchCover may still be running; it has to end before the requests are
    // counted, or it could blur the comparison.
    h.pump([&] { return c.coverService().requestsInFlight() == 0; });
    const size_t sent = h.server.requests().size();
    c.lookupOnlineCoverIfNeeded(queued);
    h.pump([&] { return c.covers().outcome.count(queued.id()) > 0; });
    EXPECT_EQ(c.covers().outcome.at(queued.id()), "userDefault");
    EXPECT_EQ(h.server.requests().size(), sent);

    // iTunes switch texts and the file-cover answer of a search again.
    c.setITunesCovers(true, false);
    EXPECT_EQ(c.hudText(), "也用 iTunes 补封面：开");
    EXPECT_TRUE(c.iTunesCoversEnabled());
    c.setITunesCovers(false, false);
    EXPECT_EQ(c.hudText(), "也用 iTunes 补封面：关");
    // Marked by hand as having a file cover, so no file with a real picture is needed; from here
    // refetchCover only reports it.
    c.covers().fileCoverIDs.insert(a.id());
    c.refetchCover(0);
    EXPECT_EQ(c.hudText(), "这首用的是文件自带的封面");
    EXPECT_EQ(c.coverSourceText(a.id()), "当前：文件自带封面");
    c.refetchCover(5); // outside the queue: ignored
    EXPECT_EQ(c.hudText(), "这首用的是文件自带的封面");
}

TEST(ControllerCovers, FailedLookupsAreTriedAgain) {
    CoversHarness h;
    // Replaces the harness's answers before the first lookup, so the search itself gets the 404.
    h.server.answer = [](const Request&) { return Reply{404, ""}; };
    PlayerController& c = h.make();
    const MediaItem a = h.song("Paper Moon");
    c.open({a.url}, false);
    c.lookupOnlineCoverIfNeeded(a);
    h.pump([&] { return c.covers().outcome.count(a.id()) > 0; });
    EXPECT_EQ(c.covers().outcome.at(a.id()), "failed");
    // A failure takes the item out of tried, or leaves it out, so the next call may search again.
    EXPECT_EQ(c.covers().tried.count(a.id()), 0u);
    // A failed request does not tell whether a cover exists, so no ".none" file may be left in the
    // disk cache, where it would outlast this controller.
    EXPECT_FALSE(fs::exists(h.path("covers") / (CoverLookup::cacheKey(c.coverQuery(a)) + ".none")));
}
