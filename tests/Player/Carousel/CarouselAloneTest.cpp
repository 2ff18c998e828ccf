// The carousel concern built alone over its named dependencies (the queue model, a transport over
// the fake engine, the clock and the frames): its lifted card, what a tap on the centred card does,
// what it asks of the window, and the rows it follows.
#include "Player/ConcernParts.h"

#include "Player/Carousel/CarouselControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace quarl;
using namespace quarl::testing;

namespace {

struct Alone {
    ConcernParts parts;
    std::unique_ptr<CoverControl> covers = parts.makeCovers();
    std::unique_ptr<TransportControl> transport = parts.makeTransport(*covers);
    CarouselControl carousel{parts.queue, *transport, parts.clock, parts.frames};

    // The queue holds `names`, `current` current; the carousel starts on it.
    explicit Alone(const std::vector<std::string>& names, int current = 0) {
        std::vector<MediaItem> items;
        for (const std::string& name : names) {
            items.emplace_back(parts.file(name));
        }
        parts.queue.replace(items, current);
        carousel.queueRestored();
    }
    // Frames until the row rests.
    void settle() {
        for (int i = 0; i < 1200 && (carousel.physics().isAnimating() || carousel.physics().isDragging());
             ++i) {
            parts.clock.advance(1.0 / 120);
            parts.frames.frame(1.0 / 120, parts.clock.now());
        }
    }
};

} // namespace

// What each gesture does to a lifted centre card: it is put down, and only that.
TEST(CarouselAlone, GesturesOnALiftedCardOnlyPutItDown) {
    struct Case {
        const char* name;
        std::function<void(CarouselControl&)> gesture;
    };
    const std::vector<Case> cases = {
        {"step", [](CarouselControl& c) { c.carouselStep(1); }},
        {"drag",
         [](CarouselControl& c) {
             c.carouselBeginDrag();
             c.carouselDrag(1.5);
             c.carouselEndDrag();
         }},
        {"tap on the centred card", [](CarouselControl& c) { c.carouselTap(0); }},
        {"exitLift", [](CarouselControl& c) { c.exitLift(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Alone a({"a.flac", "b.flac", "c.flac"});
        a.carousel.setLifted(true);
        QSignalSpy lifted(&a.carousel, &CarouselControl::isLiftedChanged);
        test.gesture(a.carousel);
        EXPECT_FALSE(a.carousel.isLifted());
        EXPECT_EQ(lifted.count(), 1);
        a.settle();
        EXPECT_EQ(a.carousel.physics().target(), 0) << "the row did not move";
        EXPECT_TRUE(a.parts.engine.loads.empty()) << "nothing was played";
    }
}

TEST(CarouselAlone, TapOnTheCentredSongCardTurnsItAndBack) {
    Alone a({"a.flac", "b.flac"});
    QSignalSpy stage(&a.carousel, &CarouselControl::videoStageRequested);
    a.carousel.carouselTap(0);
    EXPECT_TRUE(a.carousel.isLifted());
    a.carousel.carouselTap(0);
    EXPECT_FALSE(a.carousel.isLifted());
    EXPECT_EQ(stage.count(), 0) << "a song card has no stage";
}

TEST(CarouselAlone, TapOnAnotherCardPutsTheLiftDownAndPlaysIt) {
    Alone a({"a.flac", "b.flac", "c.flac"});
    a.carousel.setLifted(true);
    a.carousel.carouselTap(2);
    EXPECT_FALSE(a.carousel.isLifted());
    EXPECT_EQ(a.carousel.physics().target(), 2);
    ASSERT_EQ(a.parts.engine.loads.size(), 1u);
    EXPECT_EQ(std::filesystem::path(a.parts.engine.loads.back().target).filename(), "c.flac");
}

TEST(CarouselAlone, TapOnTheCentredVideoCardAsksForItsStageAndPlays) {
    Alone a({"a.mp4", "b.flac"});
    QSignalSpy stage(&a.carousel, &CarouselControl::videoStageRequested);
    a.carousel.carouselTap(0);
    EXPECT_EQ(stage.count(), 1);
    EXPECT_FALSE(a.carousel.isLifted()) << "a video card is never lifted";
    ASSERT_EQ(a.parts.engine.loads.size(), 1u) << "the paused video plays";
    EXPECT_EQ(std::filesystem::path(a.parts.engine.loads.back().target).filename(), "a.mp4");
}

TEST(CarouselAlone, AClickOnAVideoCardTellsHowLongTheStageIgnoresBlankClicks) {
    Alone a({"a.flac", "b.mp4"});
    QSignalSpy quiet(&a.carousel, &CarouselControl::videoCardClicked);
    const double now = a.parts.clock.now();
    a.carousel.cardClicked(1);
    ASSERT_EQ(quiet.count(), 1);
    EXPECT_GT(quiet.front().front().toDouble(), now);
    EXPECT_EQ(a.carousel.physics().target(), 1) << "the video card acts at once";
}

TEST(CarouselAlone, CardClicksUnderTheOpenCoverViewerAreIgnored) {
    Alone a({"a.flac", "b.mp4"});
    a.carousel.setCoverViewerOpen(true);
    QSignalSpy quiet(&a.carousel, &CarouselControl::videoCardClicked);
    a.carousel.cardClicked(1);
    EXPECT_EQ(quiet.count(), 0);
    EXPECT_EQ(a.carousel.physics().target(), 0);
    a.carousel.setCoverViewerOpen(false);
    a.carousel.cardClicked(1);
    EXPECT_EQ(quiet.count(), 1);
}

// After an edit of the rows the card count follows and the carousel is on the current card; only a
// steering edit runs it on the frame clock (a glide), the others put it there at once.
TEST(CarouselAlone, RowsFollowTheQueueAndOnlyASteeringEditGlides) {
    for (const bool steers : {false, true}) {
        SCOPED_TRACE(steers);
        Alone a({"a.flac", "b.flac", "c.flac"});
        a.parts.queue.append({MediaItem(a.parts.file("d.flac"))});
        a.parts.queue.select(2);
        a.carousel.followRows(steers);
        EXPECT_EQ(a.carousel.physics().maxIndex(), 3) << "the new count";
        EXPECT_EQ(a.carousel.physics().target(), 2) << "on the current card";
        EXPECT_EQ(a.parts.frames.count(), steers ? 1u : 0u);
        a.settle();
        EXPECT_DOUBLE_EQ(a.carousel.physics().position(), 2);
    }
}
