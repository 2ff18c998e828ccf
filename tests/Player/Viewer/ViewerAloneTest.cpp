// The viewer concern built alone over its named dependencies (the queue model, the carousel, the
// window and the covers, with a transport over the fake engine beneath them): what a song's full
// screen asks of them before the viewer opens, and that a video's full screen is not the viewer's.
#include "Player/ConcernParts.h"

#include "Player/Carousel/CarouselControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Player/Window/WindowControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

using namespace quarl;
using namespace quarl::testing;

namespace {

struct Alone {
    ConcernParts parts;
    std::unique_ptr<CoverControl> covers = parts.makeCovers();
    std::unique_ptr<TransportControl> transport = parts.makeTransport(*covers);
    std::unique_ptr<CardControl> cards = parts.makeCards();
    CarouselControl carousel{parts.queue, *transport, parts.clock, parts.frames};
    WindowControl window{parts.queue,   *transport,        *cards, carousel, parts.clock, parts.hud,
                         &parts.engine, &parts.windowPort, {},     {}};
    ViewerControl viewer{parts.queue, carousel,    window,       *covers,
                         parts.hud,   parts.clock, parts.frames, parts.tags};

    explicit Alone(const std::string& current) {
        parts.queue.replace({MediaItem(parts.file(current)), MediaItem(parts.file("other.flac"))}, 0);
        carousel.queueRestored();
    }
};

} // namespace

TEST(ViewerAlone, ASongsFullScreenTurnsTheCardBackAndShowsNowPlayingFirst) {
    struct Case {
        const char* current;
        bool viewerTakesIt;
    };
    for (const Case test : {Case{"song.flac", true}, Case{"clip.mp4", false}}) {
        SCOPED_TRACE(test.current);
        Alone a(test.current);
        a.carousel.setLifted(true);
        a.window.setTab(MainTab::playlist);
        QSignalSpy taking(&a.viewer, &ViewerControl::takingFullScreen);
        a.viewer.windowFullScreenChanged(true);
        EXPECT_EQ(taking.count(), test.viewerTakesIt ? 1 : 0);
        EXPECT_EQ(a.carousel.isLifted(), !test.viewerTakesIt);
        EXPECT_EQ(a.window.tab(), test.viewerTakesIt ? MainTab::nowPlaying : MainTab::playlist);
    }
}
