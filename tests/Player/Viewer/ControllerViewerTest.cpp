// The cover viewer's commands over a recording view: opening from each source with its rect and
// hidden key, closing back to where the cover is now, Escape's order, full screen and the mini
// window, keys, track changes, the full-size upgrade's checks, and the faults mended on the way
// (an open from the mini window that re-checks, a close without a view that never leaves the
// viewer open unseen, an online cover shown at the size the cover service sent it).
#include "Support/LoopbackHttp.h"

#include "Support/ControllerHarness.h"
#include "Support/FakeViewerView.h"
#include "Support/MediaFixtures.h"
#include "Support/Opening.h"

#include "Media/CoverArt.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Player/Window/WindowControl.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

using quarl::testing::LoopbackHttp;

using namespace quarl;
using namespace quarl::testing;

namespace {

struct Viewer {
    Harness h;
    std::vector<Url> files;
    FakeViewerView view;

    Viewer() {
        h.window = std::make_shared<FakeWindow>();
        for (const char* name : {"a.flac", "b.flac", "c.mp4"}) {
            files.push_back(h.file(name));
        }
        h.make();
        openAndWait(*h.controller, files, true);
        h.send(fileLoaded(files[0].path()));
        for (int i = 0; i < 2; ++i) {
            giveArt(i, 400);
        }
        c().viewer()->registerView(&view, &view);
    }
    PlayerController& c() { return *h.controller; }
    ViewerControl& v() { return *h.controller->viewer(); }
    void giveArt(int index, int side) {
        CoverArt art;
        art.image = QImage(side, side, QImage::Format_RGB32);
        art.image.fill(Qt::darkCyan);
        art.origin = "file";
        c().covers()->applyCover(art, files[static_cast<size_t>(index)].path());
    }
    std::string hidden() const { return h.controller->viewer()->hiddenKeyText().toStdString(); }
};

} // namespace

TEST(ControllerViewer, OpensFromTheCentredCardAndFliesBackToIt) {
    Viewer q;
    const std::string key = "card:" + q.files[0].path();
    q.c().carousel()->publishSourceRect(key, {{400, 100, 292, 292}, 16.74});
    QSignalSpy opened(&q.v(), &ViewerControl::isOpenChanged);
    q.v().openCoverViewer(ViewerSource::carousel, std::nullopt, std::nullopt, false);
    ASSERT_EQ(q.view.opens.size(), 1u);
    EXPECT_EQ(q.view.opens[0].from, (ViewerFrost::Rect{400, 100, 292, 292}));
    EXPECT_DOUBLE_EQ(q.view.opens[0].radius, 16.74);
    EXPECT_EQ(q.view.opens[0].image.width(), 400);
    EXPECT_TRUE(q.v().isOpen());
    EXPECT_TRUE(q.v().opening());
    EXPECT_EQ(q.hidden(), key);
    EXPECT_EQ(opened.count(), 1);
    // A second open while this one runs is refused.
    q.v().openCoverViewer(ViewerSource::carousel, std::nullopt, std::nullopt, false);
    EXPECT_EQ(q.view.opens.size(), 1u);
    q.view.landIn(q.v());
    EXPECT_FALSE(q.v().opening());

    // The card has moved meanwhile: the fly-out goes where it is now.
    q.c().carousel()->publishSourceRect(key, {{420, 120, 280, 280}, 15});
    q.v().closeCoverViewer();
    ASSERT_EQ(q.view.closes.size(), 1u);
    EXPECT_EQ(q.view.closes[0].to, (ViewerFrost::Rect{420, 120, 280, 280}));
    EXPECT_TRUE(q.v().closing());
    EXPECT_FALSE(q.v().chromeVisible());
    q.view.landOut(q.v());
    EXPECT_FALSE(q.v().isOpen());
    EXPECT_FALSE(q.v().closing());
    EXPECT_TRUE(q.v().chromeVisible());
    EXPECT_EQ(q.hidden(), "");
}

TEST(ControllerViewer, EachSourceTakesItsOwnRectAndKey) {
    Viewer q;
    CarouselControl& rects = *q.c().carousel();
    rects.publishSourceRect("playbar", {{30, 700, 38, 38}, 8});
    q.v().openCoverViewer(ViewerSource::playbar, std::nullopt, std::nullopt, false);
    EXPECT_EQ(q.view.opens.back().from, (ViewerFrost::Rect{30, 700, 38, 38}));
    EXPECT_EQ(q.hidden(), "playbar");
    q.view.landIn(q.v());
    q.v().closeCoverViewer();
    EXPECT_EQ(q.view.closes.back().to, (ViewerFrost::Rect{30, 700, 38, 38}));
    q.view.landOut(q.v());

    // A playlist row without its rect: no rect, radius 16, nothing hidden.
    q.v().openCoverViewer(ViewerSource::playlist, std::nullopt, std::nullopt, false);
    EXPECT_FALSE(q.view.opens.back().from);
    EXPECT_DOUBLE_EQ(q.view.opens.back().radius, 16);
    EXPECT_EQ(q.hidden(), "");
    q.view.landIn(q.v());
    // Switched to the playlist tab: the carousel source would have no target either.
    q.v().closeCoverViewer();
    EXPECT_FALSE(q.view.closes.back().to);
    EXPECT_DOUBLE_EQ(q.view.closes.back().radius, 16);
    q.view.landOut(q.v());
}

TEST(ControllerViewer, VideosAndMissingCoversAreRefusedWithAMessage) {
    Viewer q;
    q.v().openCoverViewer(ViewerSource::playlist, 2, std::nullopt, false);
    EXPECT_TRUE(q.view.opens.empty());
    ASSERT_TRUE(q.c().hud()->message());
    EXPECT_EQ(q.c().hud()->message()->text, "视频没有专辑封面");
    EXPECT_FALSE(q.v().isOpen());
}

TEST(ControllerViewer, EscapeGoesFromZoomToFitThenCloses) {
    Viewer q;
    q.v().openCoverViewer(ViewerSource::carousel, std::nullopt, std::nullopt, false);
    q.v().viewerEscape();
    EXPECT_TRUE(q.view.closes.empty()) << "Escape during the fly-in does nothing";
    q.view.landIn(q.v());
    q.view.scaleNow = 3;
    EXPECT_EQ(q.c().escapeOnce(), std::optional<ExitState>(ExitState::coverViewer));
    ASSERT_EQ(q.view.zooms.size(), 1u);
    EXPECT_DOUBLE_EQ(q.view.zooms[0], q.view.fit);
    EXPECT_TRUE(q.view.closes.empty());
    EXPECT_EQ(q.c().escapeOnce(), std::optional<ExitState>(ExitState::coverViewer));
    EXPECT_EQ(q.view.closes.size(), 1u);
    q.view.landOut(q.v());
    EXPECT_NE(q.c().escapeOnce(), std::optional<ExitState>(ExitState::coverViewer));
}

TEST(ControllerViewer, FOnASongOpensTheViewerInFullScreenAndEscapeLeavesBoth) {
    Viewer q;
    q.c().window()->toggleFullScreen();
    ASSERT_EQ(q.view.opens.size(), 1u);
    EXPECT_TRUE(q.h.window->fullScreen);
    EXPECT_TRUE(q.v().fullscreenByViewer());
    q.c().window()->setWindowFullScreen(true);
    EXPECT_EQ(q.view.opens.size(), 1u) << "entering full screen does not open a second time";
    q.view.landIn(q.v());
    q.c().escapeOnce();
    // Full screen is left first; the fly-out starts 0.9 s later.
    EXPECT_FALSE(q.h.window->fullScreen);
    EXPECT_TRUE(q.view.closes.empty());
    q.c().window()->setWindowFullScreen(false);
    q.h.clock.advance(0.9);
    EXPECT_EQ(q.view.closes.size(), 1u);
    q.view.landOut(q.v());
    EXPECT_FALSE(q.v().isOpen());
}

TEST(ControllerViewer, TheMiniWindowIsLeftFirstAndComesBack) {
    Viewer q;
    q.c().window()->togglePinnedMini();
    ASSERT_TRUE(q.c().window()->isPinnedMini());
    q.v().toggleCoverViewer();
    EXPECT_FALSE(q.c().window()->isPinnedMini());
    EXPECT_TRUE(q.view.opens.empty());
    EXPECT_TRUE(q.v().opening());
    // Another open meanwhile is refused (the opening is stamped).
    q.v().openCoverViewer(ViewerSource::carousel, std::nullopt, std::nullopt, false);
    EXPECT_TRUE(q.view.opens.empty());
    q.h.clock.advance(0.5);
    ASSERT_EQ(q.view.opens.size(), 1u);
    EXPECT_FALSE(q.view.opens[0].from);
    q.view.landIn(q.v());
    q.v().toggleCoverViewer();
    q.view.landOut(q.v());
    EXPECT_TRUE(q.c().window()->isPinnedMini()) << "closing returns to the pinned mini window";
}

TEST(ControllerViewer, AnOpenFromTheMiniWindowKeepsOtherOpensOutUntilItLands) {
    Viewer q;
    q.c().window()->togglePinnedMini();
    q.v().openCoverViewer(ViewerSource::mini, std::nullopt, std::nullopt, false);
    // The opening is stamped now, so it does not count as stuck: a carousel open meanwhile is
    // refused, and the viewer opens once, from the delayed open.
    q.h.clock.advance(0.2);
    q.v().openCoverViewer(ViewerSource::carousel, std::nullopt, std::nullopt, false);
    EXPECT_TRUE(q.view.opens.empty()) << "refused: the mini open is under way";
    q.h.clock.advance(0.4);
    ASSERT_EQ(q.view.opens.size(), 1u);
    EXPECT_EQ(q.v().source(), ViewerSource::mini);
    q.h.clock.advance(2);
    EXPECT_EQ(q.view.opens.size(), 1u);
}

TEST(ControllerViewer, ClosingWithoutAViewNeverLeavesTheViewerOpenUnseen) {
    Viewer q;
    {
        FakeViewerView gone;
        q.v().registerView(&gone, &gone);
        q.v().openCoverViewer(ViewerSource::carousel, std::nullopt, std::nullopt, false);
        EXPECT_TRUE(q.v().isOpen());
    }
    q.v().closeCoverViewer();
    EXPECT_FALSE(q.v().isOpen());
    EXPECT_EQ(q.hidden(), "");
    EXPECT_TRUE(q.v().chromeVisible());
}

TEST(ControllerViewer, KeysWhileShown) {
    Viewer q;
    q.v().openCoverViewer(ViewerSource::carousel, std::nullopt, std::nullopt, false);
    q.view.landIn(q.v());
    using ViewerKeys::Key;
    const ViewerKeys::Modifiers none{};
    const ViewerKeys::Modifiers ctrl{false, true, false, false};
    const ViewerKeys::Modifiers alt{false, false, true, false};
    EXPECT_TRUE(q.v().viewerHandleKey(Key::other, "=", ctrl, 0));
    EXPECT_DOUBLE_EQ(q.view.zooms.back(), 1.5);
    EXPECT_TRUE(q.v().viewerHandleKey(Key::right, "", alt, 0));
    EXPECT_EQ(q.view.pans.back(), (std::pair<double, double>{1, 0}));
    EXPECT_FALSE(q.v().viewerHandleKey(Key::space, " ", none, 0)) << "space still plays";
    EXPECT_FALSE(q.v().viewerHandleKey(Key::other, "m", none, 0)) << "M still mutes";
    EXPECT_TRUE(q.v().viewerHandleKey(Key::other, "e", none, 0)) << "other letters do nothing";
    EXPECT_EQ(q.c().window()->tab(), MainTab::nowPlaying);
    EXPECT_TRUE(q.v().viewerHandleKey(Key::other, "y", ctrl, 0));
    EXPECT_EQ(q.view.closes.size(), 1u);
}

TEST(ControllerViewer, TheCloseButtonHidesAfterItsDelayAndAPokeBringsItBack) {
    Viewer q;
    q.v().openCoverViewer(ViewerSource::carousel, std::nullopt, std::nullopt, false);
    q.view.landIn(q.v());
    q.h.clock.advance(2.4);
    EXPECT_TRUE(q.v().chromeVisible());
    q.v().poke();
    q.h.clock.advance(2.4);
    EXPECT_TRUE(q.v().chromeVisible()) << "each poke restarts the countdown";
    q.h.clock.advance(0.2);
    EXPECT_FALSE(q.v().chromeVisible());
    q.v().poke();
    EXPECT_TRUE(q.v().chromeVisible());
}

TEST(ControllerViewer, ATrackChangeCrossFadesAndAVideoCloses) {
    Viewer q;
    q.v().openCoverViewer(ViewerSource::carousel, std::nullopt, std::nullopt, false);
    q.view.landIn(q.v());
    q.c().transport()->next();
    q.h.send(fileLoaded(q.files[1].path()));
    ASSERT_EQ(q.view.crossfades.size(), 1u);
    EXPECT_EQ(q.v().itemID(), std::optional<std::string>(q.files[1].path()));
    q.c().transport()->next();
    q.h.send(fileLoaded(q.files[2].path()));
    EXPECT_EQ(q.view.closes.size(), 1u) << "a video closes the viewer";
}

// An online cover is shown in the cards at their size; the viewer swaps in the picture as the
// cover service has it (its cache, filled by the lookup from a loopback stand-in), full size.
TEST(ControllerViewer, AnOnlineCoverIsShownAtTheSizeTheServiceSent) {
    constexpr int side = 2000;
    QImage picture(side, side, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, side, side);
        gradient.setColorAt(0, QColor(200, 40, 60));
        gradient.setColorAt(1, QColor(20, 60, 180));
        painter.fillRect(picture.rect(), gradient);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));

    Harness h;
    LoopbackHttp server{[&h] { return h.clock.now(); }};
    NetGate gate{false};
    const std::string group = "0f3a6c4e-1b2d-4e5f-8a9b-0c1d2e3f4a5b";
    server.answer = [&](const LoopbackHttp::Request& r) -> LoopbackHttp::Reply {
        if (r.path == "/ws/2/release-group") {
            return {200, QByteArray::fromStdString(R"({"release-groups":[{"id":")" + group +
                                                   R"(","title":"Night Roads","primary-type":"Album",)"
                                                   R"("artist-credit":[{"name":"The Lanterns"}]}]})")};
        }
        if (r.path.startsWith("/caa/")) {
            return {200, bytes};
        }
        return {404, ""};
    };
    h.makeCoverService = [&](QObject* parent) {
        CoverServiceSettings settings;
        settings.musicBrainzBase = QUrl(server.base() + "/ws/2/");
        settings.coverArtArchiveBase = QUrl(server.base() + "/caa/");
        settings.musicBrainzSite = "https://mb.example/release-group/";
        settings.iTunesSearch = QUrl(server.base() + "/search");
        CoverImageProbe probe;
        probe.decodes = [](const QByteArray& b) { return !QImage::fromData(b).isNull(); };
        return std::make_unique<CoverService>(settings, gate, h.clock, CoverDiskCache(h.path("covers")), probe, parent);
    };
    PlayerController& c = h.make();
    // Runs the events until `done`: answers are waited for, background work is let finish, and
    // the hand clock moves on while delayed work waits (the search pacing waits on it). False once
    // nothing is left that could bring it about.
    auto pump = [&](auto done) {
        const double start = h.clock.now();
        int idle = 0;
        while (!done()) {
            if (c.covers()->coverService().requestsInFlight() > 0) {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                idle = 0;
                continue;
            }
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (done()) {
                break;
            }
            if (h.clock.now() - start > 600) {
                return false;
            }
            if (h.clock.scheduledCount() == 0) {
                // Work on other threads reports by events: waited for, up to a ceiling that only
                // ends a hang.
                if (++idle > 3000) {
                    return false;
                }
                QEventLoop wait;
                QTimer::singleShot(20, &wait, &QEventLoop::quit);
                wait.exec();
                continue;
            }
            h.clock.advance(0.05);
        }
        return true;
    };

    // A song without a picture of its own, whose tags name the album.
    const auto made = h.path("Paper Moon.mp3");
    ASSERT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "sine=duration=0.5", "-c:a", "libmp3lame", "-metadata",
                                 "title=Paper Moon", "-metadata", "artist=The Lanterns", "-metadata",
                                 "album=Night Roads", made.string()}));
    MediaItem song(Url::fromFilePath(made.string()));
    song.title = "Paper Moon";
    song.artist = "The Lanterns";
    song.album = "Night Roads";
    openAndWait(c, {song.url}, false);
    c.covers()->ensureDetails(c.queue().items()[0]);
    ASSERT_TRUE(pump([&] { return c.covers()->details(c.queue().items()[0]) != nullptr; }));
    c.covers()->lookupOnlineCoverIfNeeded(song);
    ASSERT_TRUE(pump([&] { return c.covers()->onlineCovers().count(song.id()) == 1; }))
        << server.requests().size() << " requests";
    ASSERT_TRUE(pump([&] {
        const std::optional<CoverArt> art = c.covers()->art(c.queue().items()[0]);
        return art && art->origin == "online" && !art->isGenerated;
    }));
    const CoverArt shown = *c.covers()->art(c.queue().items()[0]);
    ASSERT_LT(shown.image.width(), side) << "the cards keep a smaller copy";
    const size_t asked = server.requests().size();

    FakeViewerView view;
    c.viewer()->registerView(&view, &view);
    c.viewer()->openCoverViewer(ViewerSource::playlist, 0, std::nullopt, false);
    ASSERT_TRUE(c.viewer()->isOpen());
    view.landIn(*c.viewer()); // the full-size picture is asked for once the cover has landed
    ASSERT_TRUE(pump([&] { return !view.upgrades.empty(); })) << "the viewer kept the cards' copy";
    EXPECT_EQ(view.upgrades[0].size(), QSize(side, side));
    const QColor corner = view.upgrades[0].pixelColor(8, 8);
    EXPECT_GT(corner.red(), 150) << "the same picture";
    EXPECT_EQ(server.requests().size(), asked) << "taken from the cover service's cache, not fetched again";
}
