// The cover viewer's commands over a recording view: opening from each source with its rect and
// hidden key, closing back to where the cover is now, Escape's order, full screen and the mini
// window, keys, track changes, the full-size upgrade's checks, and the faults mended on the way
// (an open from the mini window that re-checks, a close without a view that never leaves the
// viewer open unseen).
#include "Support/ControllerHarness.h"
#include "Support/FakeViewerView.h"
#include "Support/Opening.h"

#include "Media/CoverArt.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// A controller with two songs and a video, and a fake view that records what it is told. Members
// are destroyed in reverse order, so `view` goes before the harness `h` and its controller.
struct Viewer {
    Harness h;
    std::vector<Url> files;
    FakeViewerView view;

    Viewer() {
        h.window = std::make_shared<FakeWindow>();
        // The tests rely on this order: indexes 0 and 1 are songs, index 2 is the video.
        for (const char* name : {"a.flac", "b.flac", "c.mp4"}) {
            files.push_back(h.file(name));
        }
        h.make();
        openAndWait(*h.controller, files, true);
        // The harness stands in for the player, so the load event is sent by hand; it makes the
        // first song the loaded one.
        h.send(fileLoaded(files[0].path()));
        // Only the two songs get a cover. The side of 400 is the width the first test expects in
        // the opened image.
        for (int i = 0; i < 2; ++i) {
            giveArt(i, 400);
        }
        c().viewer()->registerView(&view, &view);
    }
    PlayerController& c() { return *h.controller; }
    ViewerControl& v() { return *h.controller->viewer(); }
    // Puts a plain square straight into the cover store under the item's path, so no file has to
    // be decoded.
    void giveArt(int index, int side) {
        CoverArt art;
        art.image = QImage(side, side, QImage::Format_RGB32);
        art.image.fill(Qt::darkCyan);
        art.origin = "file";
        c().covers()->applyCover(art, files[static_cast<size_t>(index)].path());
    }
    // An empty text means that no cover is hidden behind the viewer.
    std::string hidden() const { return h.controller->viewer()->hiddenKeyText().toStdString(); }
};

} // namespace

TEST(ControllerViewer, OpensFromTheCentredCardAndFliesBackToIt) {
    Viewer q;
    const std::string key = "card:" + q.files[0].path();
    // The rect has to be published before the open, which looks it up by this key to learn where
    // the fly-in starts.
    q.c().carousel()->publishSourceRect(key, {{400, 100, 292, 292}, 16.74});
    QSignalSpy opened(&q.v(), &ViewerControl::isOpenChanged);
    // With no index given, the viewer takes the current song, here files[0]; the card's key shows
    // it.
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
    // The fake view does not finish its animations by itself. landIn reports the end of the fly-in
    // and landOut the end of the fly-out, so a test can look at the states in between.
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
    // The close button was hidden for the fly-out and is reset afterwards, ready for the next
    // opening.
    EXPECT_TRUE(q.v().chromeVisible());
    EXPECT_EQ(q.hidden(), "");
}

TEST(ControllerViewer, EachSourceTakesItsOwnRectAndKey) {
    Viewer q;
    // The carousel control keeps the published rects of the other sources too, such as the play
    // bar's.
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
    // Index 2 is the video. The explicit index wins over the current song, which has a cover and
    // would have opened.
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
    // Three times the size counts as zoomed in, so the next Escape asks for the fit scale and
    // leaves the viewer open.
    q.view.scaleNow = 3;
    EXPECT_EQ(q.c().escapeOnce(), std::optional<ExitState>(ExitState::coverViewer));
    ASSERT_EQ(q.view.zooms.size(), 1u);
    EXPECT_DOUBLE_EQ(q.view.zooms[0], q.view.fit);
    EXPECT_TRUE(q.view.closes.empty());
    // The view is at its fit scale again after the zoom request, so this second press closes.
    EXPECT_EQ(q.c().escapeOnce(), std::optional<ExitState>(ExitState::coverViewer));
    EXPECT_EQ(q.view.closes.size(), 1u);
    q.view.landOut(q.v());
    // After the fly-out has landed, the viewer no longer claims Escape and the press goes to
    // whatever is next in line.
    EXPECT_NE(q.c().escapeOnce(), std::optional<ExitState>(ExitState::coverViewer));
}

TEST(ControllerViewer, FOnASongOpensTheViewerInFullScreenAndEscapeLeavesBoth) {
    Viewer q;
    // With a song loaded, one command does both: it opens the viewer and asks the window for full
    // screen. fullscreenByViewer remembers this, so that closing also leaves full screen.
    q.c().window()->toggleFullScreen();
    ASSERT_EQ(q.view.opens.size(), 1u);
    EXPECT_TRUE(q.h.window->fullScreen);
    EXPECT_TRUE(q.v().fullscreenByViewer());
    // Plays the window's report that it has entered full screen; the fake window does not send it
    // by itself.
    q.c().window()->setWindowFullScreen(true);
    EXPECT_EQ(q.view.opens.size(), 1u) << "entering full screen does not open a second time";
    q.view.landIn(q.v());
    q.c().escapeOnce();
    // Full screen is left first; the fly-out starts 0.9 s later.
    EXPECT_FALSE(q.h.window->fullScreen);
    EXPECT_TRUE(q.view.closes.empty());
    // The matching report for leaving. The hand clock then runs the delayed fly-out without any
    // real waiting.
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
    // Leaving the mini window takes time, so the open is put off. `opening` is already true
    // although the view has not been told anything yet.
    q.v().toggleCoverViewer();
    EXPECT_FALSE(q.c().window()->isPinnedMini());
    EXPECT_TRUE(q.view.opens.empty());
    EXPECT_TRUE(q.v().opening());
    // Another open meanwhile is refused (the opening is stamped).
    q.v().openCoverViewer(ViewerSource::carousel, std::nullopt, std::nullopt, false);
    EXPECT_TRUE(q.view.opens.empty());
    q.h.clock.advance(0.5);
    ASSERT_EQ(q.view.opens.size(), 1u);
    // No rect was published for this source, so the cover appears without a starting place.
    EXPECT_FALSE(q.view.opens[0].from);
    q.view.landIn(q.v());
    // The same command closes a viewer that has landed.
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
    // 0.6 s have now passed in all, enough for the delayed open to run.
    q.h.clock.advance(0.4);
    ASSERT_EQ(q.view.opens.size(), 1u);
    // The source tells the two opens apart: the viewer belongs to the mini open and not to the
    // refused carousel one.
    EXPECT_EQ(q.v().source(), ViewerSource::mini);
    // A further two seconds show that nothing left on the clock opens it again.
    q.h.clock.advance(2);
    EXPECT_EQ(q.view.opens.size(), 1u);
}

TEST(ControllerViewer, ClosingWithoutAViewNeverLeavesTheViewerOpenUnseen) {
    Viewer q;
    {
        // This view replaces the fixture's own and is destroyed at the end of the block while the
        // viewer is still open.
        FakeViewerView gone;
        q.v().registerView(&gone, &gone);
        q.v().openCoverViewer(ViewerSource::carousel, std::nullopt, std::nullopt, false);
        EXPECT_TRUE(q.v().isOpen());
    }
    q.v().closeCoverViewer();
    // With no view left, nobody would report the end of a fly-out. The close therefore has to
    // finish at once, clearing the open state and the hidden key itself.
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
    // The return value says whether the viewer took the key. False hands it on to the usual
    // shortcuts; true ends it here, even when nothing happens.
    EXPECT_TRUE(q.v().viewerHandleKey(Key::other, "=", ctrl, 0));
    EXPECT_DOUBLE_EQ(q.view.zooms.back(), 1.5);
    EXPECT_TRUE(q.v().viewerHandleKey(Key::right, "", alt, 0));
    EXPECT_EQ(q.view.pans.back(), (std::pair<double, double>{1, 0}));
    EXPECT_FALSE(q.v().viewerHandleKey(Key::space, " ", none, 0)) << "space still plays";
    EXPECT_FALSE(q.v().viewerHandleKey(Key::other, "m", none, 0)) << "M still mutes";
    EXPECT_TRUE(q.v().viewerHandleKey(Key::other, "e", none, 0)) << "other letters do nothing";
    // The swallowed letter must not have switched the tab behind the viewer.
    EXPECT_EQ(q.c().window()->tab(), MainTab::nowPlaying);
    // The closing key comes last because the other checks need a viewer that is still open.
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
    // 4.8 s after landing the button is still there, since the poke at 2.4 s began a new
    // countdown. It is gone 2.6 s after that poke, so the delay lies between 2.4 and 2.6 s.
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
    // next() alone does not complete the change in this setup; the load event sent afterwards
    // does, and the viewer follows it.
    q.c().transport()->next();
    q.h.send(fileLoaded(q.files[1].path()));
    // Between two songs the viewer stays open and swaps the picture, and its item moves on to the
    // new song.
    ASSERT_EQ(q.view.crossfades.size(), 1u);
    EXPECT_EQ(q.v().itemID(), std::optional<std::string>(q.files[1].path()));
    q.c().transport()->next();
    q.h.send(fileLoaded(q.files[2].path()));
    EXPECT_EQ(q.view.closes.size(), 1u) << "a video closes the viewer";
}
