// The window concern built alone over its named dependencies (the queue model, a transport over the
// fake engine, the cards, the carousel and a main window in memory): card mode over the carousel's
// lift and the play history, what it asks to close on the way to and from the cards, and the full
// screen the open cover viewer takes.
#include "Player/ConcernParts.h"

#include "Player/Carousel/CarouselControl.h"
#include "Player/Window/WindowControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

    explicit Alone(const std::vector<std::string>& names = {"a.flac", "b.flac"}) {
        std::vector<MediaItem> items;
        for (const std::string& name : names) {
            items.emplace_back(parts.file(name));
        }
        parts.queue.replace(items, 0);
        carousel.queueRestored();
    }
};

} // namespace

TEST(WindowAlone, CardModeCountsTheCarouselsLiftAndThePlayHistory) {
    Alone a;
    ASSERT_TRUE(a.window.inCardMode());
    QSignalSpy inputs(&a.window, &WindowControl::cardModeInputsChanged);
    QSignalSpy lifted(&a.window, &WindowControl::isLiftedChanged);
    a.carousel.setLifted(true);
    EXPECT_TRUE(a.window.isLifted());
    EXPECT_EQ(lifted.count(), 1) << "the views hear of the carousel's lift through the window";
    EXPECT_FALSE(a.window.inCardMode());
    a.window.exitLift();
    EXPECT_FALSE(a.carousel.isLifted());
    EXPECT_TRUE(a.window.inCardMode());

    a.window.setPlayHistoryShown(true);
    EXPECT_FALSE(a.window.inCardMode());
    a.window.setPlayHistoryShown(true);
    a.window.setPlayHistoryShown(false);
    EXPECT_TRUE(a.window.inCardMode());
    EXPECT_EQ(inputs.count(), 4) << "two lift changes and two history changes; a repeated value is no change";
}

// Each way between the cards and the rest asks for its own set of covering views to close.
TEST(WindowAlone, EachWayToAndFromTheCardsAsksToCloseWhatCoversThem) {
    Alone a;
    QSignalSpy forTab(&a.window, &WindowControl::tabChoiceClosesCovers);
    QSignalSpy toFull(&a.window, &WindowControl::fullScreenClosesCardExtras);
    QSignalSpy back(&a.window, &WindowControl::cardsReturnCloseCovers);
    QSignalSpy facing(&a.window, &WindowControl::cardsShownAgain);

    a.window.selectTab(MainTab::playlist);
    EXPECT_EQ(a.window.tab(), MainTab::playlist);
    EXPECT_EQ(std::vector<qsizetype>({forTab.count(), toFull.count(), back.count()}), std::vector<qsizetype>({1, 0, 0}));

    a.window.setTab(MainTab::nowPlaying);
    a.carousel.setCoverViewerOpen(false);
    a.window.toggleCardOrFullscreen(); // from the cards: on to full screen
    EXPECT_EQ(std::vector<qsizetype>({forTab.count(), toFull.count(), back.count()}), std::vector<qsizetype>({1, 1, 0}));
    EXPECT_EQ(a.parts.windowState->fullScreenToggles, 1);
    a.window.setWindowFullScreen(true);

    a.carousel.setLifted(true);
    a.window.toggleCardOrFullscreen(); // back to the cards
    EXPECT_EQ(std::vector<qsizetype>({forTab.count(), toFull.count(), back.count()}), std::vector<qsizetype>({1, 1, 1}));
    EXPECT_EQ(facing.count(), 1);
    EXPECT_FALSE(a.carousel.isLifted()) << "the cards come back face up";
    EXPECT_EQ(a.parts.windowState->fullScreenToggles, 2);
}

TEST(WindowAlone, TheOpenCoverViewerTakesTheFullScreenToggle) {
    Alone a;
    a.parts.windowState->fullScreen = true;
    QSignalSpy viewerToggle(&a.window, &WindowControl::viewerFullScreenToggleRequested);
    a.carousel.setCoverViewerOpen(true);
    a.window.toggleFullScreen();
    EXPECT_EQ(viewerToggle.count(), 1);
    EXPECT_EQ(a.parts.windowState->fullScreenToggles, 0);
    a.carousel.setCoverViewerOpen(false);
    a.window.toggleFullScreen();
    EXPECT_EQ(viewerToggle.count(), 1);
    EXPECT_EQ(a.parts.windowState->fullScreenToggles, 1);
}
