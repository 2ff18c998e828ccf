// Tests of the controller's cover flow: online lookups joined per album, the source switches, the
// cover commands and their HUD texts, the cover handed to Now Playing, the prefetch pins, reloads of
// evicted covers, restyling and clearing the online cache.
#include "Support/LoopbackHttp.h"

#include "Support/ControllerHarness.h"
#include "Support/MediaFixtures.h"
#include "Support/Opening.h"

#include "Media/ArtGate.h"
#include "Media/CoverProduction.h"
#include "PlayerCore/CoverSearch/CoverLookup.h"
#include "System/Prefs/PrefKeys.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>

#include <gtest/gtest.h>

using quarl::testing::LoopbackHttp;

using namespace quarl;
using namespace quarl::testing;
using Reply = LoopbackHttp::Reply;
using Request = LoopbackHttp::Request;
namespace fs = std::filesystem;

namespace {

const std::string group = "0f3a6c4e-1b2d-4e5f-8a9b-0c1d2e3f4a5b";

QByteArray png() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 60, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.append(QByteArray(2000, '\0'));
}

struct CoversHarness : Harness {
    LoopbackHttp server{[this] { return clock.now(); }};
    NetGate gate{false};
    QByteArray image = png();

    CoversHarness() {
        makeCoverService = [this](QObject* parent) {
            CoverServiceSettings settings;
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
                return {200, QByteArray::fromStdString(R"({"release-groups":[{"id":")" + group +
                                                       R"(","title":"Night Roads","primary-type":"Album",)"
                                                       R"("artist-credit":[{"name":"The Lanterns"}]}]})")};
            }
            if (r.path.startsWith("/caa/")) {
                return {200, image};
            }
            return {404, ""};
        };
    }

    // Runs the event loop until `done`; the hand clock moves on only while delayed work waits and
    // no request is on its way (the search pacing waits on it).
    template <typename Done> void pump(Done done) {
        while (!done()) {
            if (clock.scheduledCount() == 0 || controller->covers()->coverService().requestsInFlight() > 0) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            } else {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                clock.advance(0.05);
            }
        }
    }

    // A short MP3 whose own tags carry the title, artist and album: what the controller reads back
    // from the file asks the same search as the item.
    MediaItem taggedSong(const std::string& name) {
        const auto made = path(name + ".mp3");
        EXPECT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "sine=duration=0.5", "-c:a", "libmp3lame", "-metadata",
                                     "title=" + name, "-metadata", "artist=The Lanterns", "-metadata",
                                     "album=Night Roads", made.string()}));
        MediaItem item(Url::fromFilePath(made.string()));
        item.title = name;
        item.artist = "The Lanterns";
        item.album = "Night Roads";
        return item;
    }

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

// Every permit of the rendering gate, the one kept for the playing song's cover included.
std::vector<ArtGate::PermitHandle> takeEveryPermit() {
    std::vector<ArtGate::PermitHandle> held;
    for (int i = 0; i < ArtGate::defaultPermits; ++i) {
        held.push_back(ArtGate::shared().acquireBlocking());
    }
    ArtGate::shared().acquire([&held](ArtGate::PermitHandle permit) { held.push_back(std::move(permit)); }, {}, true);
    return held;
}

} // namespace

TEST(ControllerCovers, TwoSongsOfOneAlbumShareOneSearch) {
    CoversHarness h;
    PlayerController& c = h.make();
    const MediaItem a = h.song("Paper Moon");
    const MediaItem b = h.song("Other Song");
    openAndWait(c, {a.url, b.url}, true);
    c.covers()->lookupOnlineCoverIfNeeded(a);
    c.covers()->lookupOnlineCoverIfNeeded(b);
    c.covers()->lookupOnlineCoverIfNeeded(a); // already tried: no second lookup
    h.pump([&] { return c.covers()->onlineCovers().size() == 2; });
    EXPECT_EQ(h.server.paths(), (std::vector<QString>{"/ws/2/release-group",
                                                      QString::fromStdString("/caa/" + group + "/front")}));
    const auto artA = c.covers()->art(a);
    const auto artB = c.covers()->art(b);
    ASSERT_TRUE(artA && artB);
    EXPECT_EQ(artA->origin, "online");
    EXPECT_EQ(artA->fadeID(), "online-0");
    EXPECT_EQ(artA->image.size(), QSize(40, 30));
    EXPECT_EQ(c.covers()->lookupOutcomes().at(a.id()), "online");
    EXPECT_EQ(c.covers()->coverSourceText(a.id()), "当前：MusicBrainz「Night Roads」");
    // The current item's palette and key follow its cover, and Now Playing carries the picture.
    EXPECT_EQ(c.covers()->coverKey(), a.id() + "-online-0");
    EXPECT_EQ(c.covers()->coverPalette(), artA->palette);
    ASSERT_FALSE(h.nowPlaying->updates.empty());
    EXPECT_EQ(h.nowPlaying->updates.back().artwork.size(), QSize(40, 30));
}

TEST(ControllerCovers, PlaceholderArtistsStayOffline) {
    CoversHarness h;
    PlayerController& c = h.make();
    const MediaItem item = h.song("Paper Moon", std::nullopt, "未知艺人");
    openAndWait(c, {item.url}, false);
    c.covers()->lookupOnlineCoverIfNeeded(item);
    c.covers()->lookupOnlineCoverIfNeeded(item);
    EXPECT_EQ(c.covers()->lookupOutcomes().at(item.id()), "noinfo");
    EXPECT_EQ(c.covers()->triedLookups().count(item.id()), 0u);
    // A file cover or a video never asks.
    MediaItem video = h.song("Clip");
    video.kind = MediaKind::video;
    c.covers()->lookupOnlineCoverIfNeeded(video);
    EXPECT_EQ(c.covers()->triedLookups().count(video.id()), 0u);
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.server.requests().empty());
}

TEST(ControllerCovers, SwitchesAndCommands) {
    CoversHarness h;
    PlayerController& c = h.make();
    const MediaItem a = h.song("The Lanterns - Paper Moon");
    openAndWait(c, {a.url}, true);
    c.covers()->lookupOnlineCoverIfNeeded(a);
    h.pump([&] { return c.covers()->onlineCovers().size() == 1; });

    // Online covers off: the online cover gives way to the generated one.
    c.covers()->setOnlineCoversEnabled(false, false);
    EXPECT_EQ(c.hud()->text(), "联网查找专辑封面：关（用默认封面）");
    EXPECT_FALSE(c.covers()->onlineCoversEnabled());
    EXPECT_TRUE(c.covers()->onlineCovers().empty());
    EXPECT_EQ(c.covers()->coverKey(), a.id() + "-cleared");
    EXPECT_EQ(h.prefs.flag(prefkeys::onlineCovers), false);
    h.pump([&] { return c.covers()->store().peek(a.id()) != nullptr; });
    EXPECT_TRUE(c.covers()->store().peek(a.id())->isGenerated);
    EXPECT_EQ(c.covers()->coverSourceText(a.id()), "当前：默认封面");

    // Searching again switches online covers on quietly.
    c.covers()->refetchCover(0);
    EXPECT_EQ(c.hud()->text(), "重新查找封面…");
    EXPECT_TRUE(c.covers()->onlineCoversEnabled());
    EXPECT_EQ(h.prefs.flag(prefkeys::onlineCovers), true);

    // Keeping the default cover writes the marker; a later lookup of that search returns the choice
    // without a request.
    const MediaItem queued = c.queue().items()[0];
    c.covers()->useDefaultCover(0);
    EXPECT_EQ(c.hud()->text(), "已改用默认封面");
    const std::string key = CoverLookup::cacheKey(c.covers()->coverQuery(queued));
    EXPECT_TRUE(fs::exists(h.path("covers") / (key + ".default")));
    EXPECT_EQ(c.covers()->triedLookups().count(queued.id()), 1u);
    h.pump([&] { return c.covers()->coverService().requestsInFlight() == 0; });
    const size_t sent = h.server.requests().size();
    // Switching online covers on again lets every item be looked up again: the item around the
    // current one is asked at once.
    c.covers()->setOnlineCoversEnabled(true, true);
    EXPECT_EQ(c.covers()->triedLookups().count(queued.id()), 1u);
    h.pump([&] { return c.covers()->lookupOutcomes().count(queued.id()) > 0; });
    EXPECT_EQ(c.covers()->lookupOutcomes().at(queued.id()), "userDefault");
    EXPECT_EQ(h.server.requests().size(), sent);

    // iTunes switch texts and the file-cover answer of a search again.
    c.covers()->setITunesCovers(true, false);
    EXPECT_EQ(c.hud()->text(), "也用 iTunes 补封面：开");
    EXPECT_TRUE(c.covers()->iTunesCoversEnabled());
    c.covers()->setITunesCovers(false, false);
    EXPECT_EQ(c.hud()->text(), "也用 iTunes 补封面：关");
    c.covers()->markFileCover(a.id());
    c.covers()->refetchCover(0);
    EXPECT_EQ(c.hud()->text(), "这首用的是文件自带的封面");
    EXPECT_EQ(c.covers()->coverSourceText(a.id()), "当前：文件自带封面");
    c.covers()->refetchCover(5); // outside the queue: ignored
    EXPECT_EQ(c.hud()->text(), "这首用的是文件自带的封面");
}

TEST(ControllerCovers, FailedLookupsAreTriedAgain) {
    CoversHarness h;
    h.server.answer = [](const Request&) { return Reply{404, ""}; };
    PlayerController& c = h.make();
    const MediaItem a = h.song("Paper Moon");
    openAndWait(c, {a.url}, false);
    c.covers()->lookupOnlineCoverIfNeeded(a);
    h.pump([&] { return c.covers()->lookupOutcomes().count(a.id()) > 0; });
    EXPECT_EQ(c.covers()->lookupOutcomes().at(a.id()), "failed");
    EXPECT_EQ(c.covers()->triedLookups().count(a.id()), 0u);
    EXPECT_FALSE(fs::exists(h.path("covers") / (CoverLookup::cacheKey(c.covers()->coverQuery(a)) + ".none")));
}

TEST(ControllerCovers, PrefetchPinsTheWindowAndTheCurrentItem) {
    CoversHarness h;
    PlayerController& c = h.make();
    c.covers()->prefetchAround(0); // an empty queue: nothing
    EXPECT_TRUE(c.covers()->store().pinned().empty());
    std::vector<Url> urls;
    for (int i = 0; i < 8; ++i) {
        urls.push_back(h.song("Song " + std::to_string(i)).url);
    }
    openAndWait(c, urls, true);
    ASSERT_EQ(c.queue().currentIndex(), std::optional<int>(0));
    c.covers()->prefetchAround(6);
    std::set<std::string> expected{c.queue().items()[0].id()};
    for (int i = 1; i <= 7; ++i) {
        expected.insert(c.queue().items()[static_cast<size_t>(i)].id());
        const MediaItem& item = c.queue().items()[static_cast<size_t>(i)];
        EXPECT_TRUE(c.covers()->isLoadingDetails(item.id()) || c.covers()->details(item)) << i;
    }
    EXPECT_EQ(c.covers()->store().pinned(), expected);
    // The next window replaces the pins whole.
    c.covers()->prefetchAround(7);
    expected = {c.queue().items()[0].id()};
    for (int i = 2; i <= 7; ++i) {
        expected.insert(c.queue().items()[static_cast<size_t>(i)].id());
    }
    EXPECT_EQ(c.covers()->store().pinned(), expected);
    h.pump([&] { return c.covers()->store().count() == 8; });
}

TEST(ControllerCovers, AnEvictedCoverIsMadeAgainOnceAndAnOnlineOneComesBackOnline) {
    CoversHarness h;
    PlayerController& c = h.make();
    // The reload asks with the tags read from the file, so the file carries them.
    const MediaItem a = h.taggedSong("Paper Moon");
    const MediaItem b = h.song("Other Song", "Another Album", "Someone Else");
    openAndWait(c, {a.url, b.url}, false);
    h.pump([&] { return c.covers()->details(a) != nullptr; });
    c.covers()->lookupOnlineCoverIfNeeded(a);
    h.pump([&] { return c.covers()->onlineCovers().count(a.id()) == 1; });
    h.pump([&] {
        return c.covers()->coverService().requestsInFlight() == 0 && c.covers()->store().count() == 2;
    });
    const size_t sent = h.server.requests().size();

    // A budget that holds one cover: storing b evicts a.
    c.covers()->seedEmptyStore(1);
    QImage big(100, 100, QImage::Format_RGBA8888);
    big.fill(Qt::red);
    CoverArt first;
    first.image = first.thumbnail = first.frosted = first.backdrop = big;
    first.origin = "online";
    c.covers()->applyCover(first, a.id());
    c.covers()->applyCover(first, b.id());
    ASSERT_EQ(c.covers()->store().evicted().count(a.id()), 1u);

    // However often a view asks, one reload starts: it takes the key out of `evicted`.
    EXPECT_FALSE(c.covers()->art(a));
    EXPECT_FALSE(c.covers()->art(a));
    QCoreApplication::processEvents();
    EXPECT_FALSE(c.covers()->art(a));
    EXPECT_EQ(c.covers()->store().evicted().count(a.id()), 0u);
    EXPECT_TRUE(c.covers()->isLoadingDetails(a.id()));
    const int version = c.covers()->coverVersion();
    h.pump([&] { return c.covers()->store().peek(a.id()) != nullptr; });
    EXPECT_FALSE(c.covers()->isLoadingDetails(a.id()));
    EXPECT_GT(c.covers()->coverVersion(), version);
    // It was online, so the lookup's disk cache gives it back without a request.
    const CoverArt* again = c.covers()->store().peek(a.id());
    EXPECT_EQ(again->origin, "online");
    EXPECT_EQ(again->image.size(), QSize(40, 30));
    EXPECT_EQ(h.server.requests().size(), sent);
}

TEST(ControllerCovers, AnEvictedCoverWithoutOneOnlineComesFromTheFile) {
    CoversHarness h;
    PlayerController& c = h.make();
    const MediaItem a = h.song("Paper Moon");
    c.covers()->setOnlineCoversEnabled(false, true);
    openAndWait(c, {a.url}, false);
    h.pump([&] { return c.covers()->store().count() == 1; });
    c.covers()->seedEmptyStore(1);
    QImage big(100, 100, QImage::Format_RGBA8888);
    big.fill(Qt::red);
    CoverArt other;
    other.image = other.thumbnail = other.frosted = other.backdrop = big;
    c.covers()->applyCover(other, a.id());
    c.covers()->applyCover(other, "/elsewhere.flac");
    ASSERT_EQ(c.covers()->store().evicted().count(a.id()), 1u);
    // The prefetch window reloads it (it is pinned now, so it stays).
    c.covers()->prefetchAround(0);
    h.pump([&] {
        return c.covers()->store().peek(a.id()) != nullptr && !c.covers()->isLoadingDetails(a.id());
    });
    const CoverArt* again = c.covers()->store().peek(a.id());
    // The file has no picture of its own: the generated cover in the item's assigned style.
    EXPECT_TRUE(again->isGenerated);
    EXPECT_EQ(again->style, c.covers()->defaultStyle(c.queue().items()[0]));
    EXPECT_EQ(c.covers()->store().pinned().count(a.id()), 1u);
}

TEST(ControllerCovers, ClearingTheOnlineCacheEmptiesTheFolderAndTheRecords) {
    CoversHarness h;
    PlayerController& c = h.make();
    // The lookup after the clearing asks with the tags read from the file, so the file carries them.
    const MediaItem a = h.taggedSong("Paper Moon");
    openAndWait(c, {a.url}, false);
    h.pump([&] { return c.covers()->details(a) != nullptr; });
    c.covers()->lookupOnlineCoverIfNeeded(a);
    h.pump([&] { return c.covers()->onlineCovers().count(a.id()) == 1; });
    const fs::path folder = h.path("covers");
    ASSERT_FALSE(fs::is_empty(folder));
    c.covers()->clearOnlineCache();
    EXPECT_EQ(c.hud()->text(), "已清除缓存");
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(c.covers()->triedLookups().empty());
    EXPECT_TRUE(c.covers()->lookupOutcomes().empty());
    EXPECT_TRUE(c.covers()->onlineCovers().empty());
    // The cover shown stays; the next lookup searches again.
    EXPECT_TRUE(c.covers()->store().peek(a.id()));
    const size_t sent = h.server.requests().size();
    c.covers()->lookupOnlineCoverIfNeeded(a);
    h.pump([&] { return c.covers()->onlineCovers().count(a.id()) == 1; });
    EXPECT_GT(h.server.requests().size(), sent);
    // Without the folder it still empties the records and says so.
    fs::remove_all(folder);
    c.covers()->clearOnlineCache();
    EXPECT_EQ(c.hud()->text(), "已清除缓存");
    EXPECT_TRUE(c.covers()->onlineCovers().empty());
}

TEST(ControllerCovers, AGeneratedCoverInAnOldStyleIsMadeAgainOnce) {
    CoversHarness h;
    PlayerController& c = h.make();
    c.covers()->setOnlineCoversEnabled(false, true);
    const MediaItem a = h.song("Paper Moon");
    openAndWait(c, {a.url}, false);
    h.pump([&] { return c.covers()->store().count() == 1 && ArtGate::shared().freePermits() == 4; });
    const MediaItem queued = c.queue().items()[0];
    const DefaultCoverStyle assigned = c.covers()->defaultStyle(queued);
    QImage small(8, 8, QImage::Format_RGBA8888);
    small.fill(Qt::blue);
    CoverArt old;
    old.image = old.thumbnail = old.frosted = old.backdrop = small;
    old.isGenerated = true;
    old.style = assigned == DefaultCoverStyle::mesh ? DefaultCoverStyle::vinyl : DefaultCoverStyle::mesh;
    old.origin = "generated";
    c.covers()->applyCover(old, queued.id());
    {
        // While every rendering permit is taken, the views' reads queue one rendering only.
        // (The kept one too: this song is the current one.)
        std::vector<ArtGate::PermitHandle> held = takeEveryPermit();
        ASSERT_EQ(held.size(), 5u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(c.covers()->art(queued));
        }
        EXPECT_EQ(ArtGate::shared().waiting(), 1u);
        EXPECT_EQ(c.covers()->restyling().count(queued.id()), 1u);
    }
    h.pump([&] { return c.covers()->restyling().empty(); });
    EXPECT_EQ(c.covers()->store().peek(queued.id())->style, assigned);
    EXPECT_EQ(c.covers()->store().peek(queued.id())->image.size(),
              QSize(CoverProduction::shownSide(), CoverProduction::shownSide()));
}

TEST(ControllerCovers, RenderingsStillWaitingWhenTheControllerGoesAreDropped) {
    CoversHarness h;
    PlayerController& c = h.make();
    c.covers()->setOnlineCoversEnabled(false, true);
    std::vector<Url> urls;
    for (int i = 0; i < 3; ++i) {
        urls.push_back(h.song("Song " + std::to_string(i)).url);
    }
    std::vector<ArtGate::PermitHandle> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(ArtGate::shared().acquireBlocking());
    }
    openAndWait(c, urls, true);
    // The playing song's cover runs on the permit kept for it; the two others wait.
    h.pump([&] { return ArtGate::shared().waiting() == 2; });
    ASSERT_EQ(ArtGate::shared().waiting(), 2u);
    h.controller.reset();
    // The permits come back, and none is taken again by a rendering nobody will show.
    held.clear();
    EXPECT_EQ(ArtGate::shared().waiting(), 0u);
    EXPECT_EQ(ArtGate::shared().freePermits(), 4);
}

TEST(ControllerCovers, SwitchingOnlineCoversBackOnSkipsTheDefaultCoversItSupersedes) {
    CoversHarness h;
    PlayerController& c = h.make();
    // The lookups ask with the tags read from the file, so the file carries them.
    const MediaItem a = h.taggedSong("Paper Moon");
    const MediaItem b = h.song("Other Song");
    openAndWait(c, {a.url, b.url}, true);
    h.pump([&] { return c.covers()->details(a) != nullptr; });
    c.covers()->lookupOnlineCoverIfNeeded(a);
    h.pump([&] {
        return c.covers()->onlineCovers().count(a.id()) == 1 && c.covers()->coverService().requestsInFlight() == 0 &&
               c.covers()->store().count() == 2 && ArtGate::shared().freePermits() == 4;
    });
    // Every permit is taken: switching off queues the default cover of `a`; switching back on
    // finds its cover in the cache and queues the online one behind it.
    std::vector<ArtGate::PermitHandle> held = takeEveryPermit();
    c.covers()->setOnlineCoversEnabled(false, true);
    EXPECT_EQ(ArtGate::shared().waiting(), 1u);
    std::vector<std::string> shown;
    QObject::connect(c.covers(), &CoverControl::coverVersionChanged, [&] {
        if (const CoverArt* art = c.covers()->store().peek(a.id())) {
            shown.push_back(art->origin);
        }
    });
    c.covers()->setOnlineCoversEnabled(true, true);
    h.pump([&] { return ArtGate::shared().waiting() == 2; });
    // One permit comes back: the default cover nobody would see is not made, the online one is.
    held.pop_back();
    h.pump([&] { return c.covers()->onlineCovers().count(a.id()) == 1; });
    EXPECT_EQ(shown, (std::vector<std::string>{"online"}));
    EXPECT_EQ(ArtGate::shared().waiting(), 0u);
    // The other item, never online, keeps its default cover throughout.
    ASSERT_TRUE(c.covers()->store().peek(b.id()));
    EXPECT_EQ(c.covers()->store().peek(b.id())->origin, "generated");
    held.clear();
    h.pump([&] { return ArtGate::shared().freePermits() == 4; });
}
