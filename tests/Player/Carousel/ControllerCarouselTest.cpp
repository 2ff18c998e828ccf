// The controller's carousel drive (steps, drags, taps, settling on a card) and its card clicks
// (single clicks that wait for a double click, double clicks that open the viewer, ignored clicks).
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include "Media/ArtGate.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace quarl;
using namespace quarl::testing;

namespace {

// These tests drive a real controller over a recording engine and a clock and frame source that
// move only when told, so waits of a few milliseconds can be checked exactly. A step or drag moves
// the row first and plays the card it rests on after a short wait, while a tap on a side card
// plays at once. Clicks on audio cards are held back for a possible double click. The fixture
// opens the files, reports the first as loaded, lets the row rest and clears the engine's records,
// so each test starts centred on card 0 with no loads counted.
struct Carousel {
    Harness h;
    std::vector<Url> files;
    explicit Carousel(std::vector<std::string> names = {"a.flac", "b.flac", "c.flac", "d.flac", "e.flac"}) {
        for (const std::string& name : names) {
            // The files are opened in this order and the tests rely on it: files[i] is the item of
            // card i, so a load can be checked against the card's index.
            files.push_back(h.file(name));
        }
        h.make();
        openAndWait(*h.controller, files, true);
        // Set ahead of the loaded event, so the length is already there when the controller
        // handles that event.
        h.engine->doubles["duration"] = 200;
        h.send(fileLoaded(files[0].path()));
        // Longer than the 0.17 s a single click waits at most, so that limit and not this interval
        // decides the wait unless a test sets a shorter one.
        h.controller->carousel()->setDoubleClickInterval(0.4);
        settle();
        // Opening loads the first file. Without this, every check that nothing was loaded would
        // see that first load.
        h.engine->clearRecords();
    }
    PlayerController& c() { return *h.controller; }
    // Frames until the carousel rests (at most 10 s of frames).
    void settle() {
        // Both states count as unrest, since a held drag may not be animating. The bound matters
        // here: a drag that is never ended runs out the 1200 frames instead of looping forever.
        for (int i = 0; i < 1200 && (h.controller->carousel()->physics().isAnimating() || h.controller->carousel()->physics().isDragging());
             ++i) {
            // The clock moves before the frame is given out, so the frame carries the new time.
            // The loop ends at rest, which leaves a wait that began there still to be run by the
            // test's own clock steps.
            h.clock.advance(1.0 / 120);
            h.frames.frame(1.0 / 120, h.clock.now());
        }
    }
    std::vector<std::string> loadedPaths() const {
        std::vector<std::string> paths;
        for (const auto& load : h.engine->loads) {
            paths.push_back(load.target);
        }
        return paths;
    }
    // The pause arrives as a property event from the engine, so the transport learns of it in the
    // same way as of a pause it did not ask for itself.
    void pauseNow() { h.send(flagProperty("pause", true)); }
};

} // namespace

TEST(ControllerCarousel, StepWhileLiftedOnlyPutsTheCardDown) {
    Carousel q;
    q.c().window()->setLifted(true);
    // The step is used up by putting the card down. The target therefore stays 0 and no animation
    // starts; a second step would be needed to move the row.
    q.c().carousel()->carouselStep(1);
    EXPECT_FALSE(q.c().window()->isLifted());
    EXPECT_EQ(q.c().carousel()->physics().target(), 0);
    EXPECT_FALSE(q.c().carousel()->physics().isAnimating());
}

TEST(ControllerCarousel, StepPastTheLastCardBouncesBack) {
    Carousel q({"a.flac", "b.flac"});
    q.c().carousel()->carouselStep(1);
    q.settle();
    q.c().carousel()->carouselStep(1); // already on the last card
    EXPECT_EQ(q.c().carousel()->physics().target(), 1);
    // The bounce is a push given to a spring whose target stays at 1, the last of the two cards.
    // The row swings out and the same spring pulls it back, so the position is compared only after
    // settling.
    EXPECT_DOUBLE_EQ(q.c().carousel()->physics().velocity(), 2.6);
    EXPECT_TRUE(q.c().carousel()->physics().isAnimating());
    q.settle();
    EXPECT_DOUBLE_EQ(q.c().carousel()->physics().position(), 1);
}

TEST(ControllerCarousel, TwoQuickStepsPlayTheCardTwoAwayOnceAtRest) {
    Carousel q;
    // The count is taken first because the playing song already has a frame subscriber. The
    // carousel may add exactly one to it.
    const size_t frames = q.h.frames.count(); // the position clock
    q.c().carousel()->carouselStep(1);
    q.c().carousel()->carouselStep(1);
    // Steps add up from the target and not from the position: no frame has run yet, but 0 + 1 + 1
    // gives 2.
    EXPECT_EQ(q.c().carousel()->physics().target(), 2);
    EXPECT_EQ(q.c().carousel()->physics().params(), SpringParameters::carouselSnap);
    EXPECT_EQ(q.h.frames.count(), frames + 1) << "one subscription for both steps";
    q.settle();
    EXPECT_TRUE(q.h.engine->loads.empty()) << "the settle waits 0.12 s";
    // The wait is closed in on from both sides: 0.119 s is just short of 0.12 s, and the next
    // 0.002 s make 0.121 s, just past it.
    q.h.clock.advance(0.119);
    EXPECT_TRUE(q.h.engine->loads.empty());
    q.h.clock.advance(0.002);
    // Exactly one load, of card 2. Card 1 was only passed on the way and must not be started.
    EXPECT_EQ(q.loadedPaths(), std::vector<std::string>{q.files[2].path()});
    EXPECT_EQ(q.c().queue().currentIndex(), std::optional<int>(2));
    EXPECT_FALSE(std::get<bool>(*q.h.engine->lastWrite("pause")));
}

TEST(ControllerCarousel, SettlingWhilePausedCuesTheItemAtItsResumePosition) {
    Carousel q;
    // b was left at 42 s earlier.
    q.c().transport()->play(1, std::nullopt);
    q.h.send(fileLoaded(q.files[1].path()));
    // The engine reports 42 s as b's position; the clock and the frame after it may carry the
    // shown position on to about 42.5 s.
    q.c().transport()->handle(property("time-pos", 42));
    q.h.clock.advance(0.5);
    q.h.frames.frame(1.0 / 120, q.h.clock.now());
    // Playing a leaves b, and the place reached in b is what the later cue has to start from.
    q.c().transport()->play(0, std::nullopt);
    q.h.send(fileLoaded(q.files[0].path()));
    q.settle();
    q.pauseNow();
    ASSERT_FALSE(q.c().transport()->isPlaying());
    // The two plays above have loaded files too. Cleared here, the record holds only what the
    // carousel's settle does.
    q.h.engine->clearRecords();

    q.c().carousel()->carouselStep(1);
    q.settle();
    q.h.clock.advance(0.13);
    ASSERT_EQ(q.h.engine->loads.size(), 1u);
    EXPECT_EQ(q.h.engine->loads[0].target, q.files[1].path());
    EXPECT_EQ(q.h.engine->loads[0].mode, "replace");
    ASSERT_TRUE(q.h.engine->loads[0].start);
    // The tolerance covers the half second that ran after the report: 42 + 0.5 = 42.5 lies within
    // 0.6 of 42.
    EXPECT_NEAR(*q.h.engine->loads[0].start, 42, 0.6);
    // The load is a cue and not a start: pause is written as true, and the item is current and in
    // place without playing.
    EXPECT_TRUE(std::get<bool>(*q.h.engine->lastWrite("pause")));
    EXPECT_EQ(q.c().queue().currentIndex(), std::optional<int>(1));
    EXPECT_FALSE(q.c().transport()->isPlaying());
    EXPECT_NEAR(q.c().transport()->position(), 42, 0.6);
}

TEST(ControllerCarousel, ComingBackToThePlayingCardChangesNothing) {
    Carousel q;
    q.c().carousel()->carouselStep(1);
    // The target goes 0, 1, 0 before any frame has run, so the row comes to rest on the card that
    // is already playing.
    q.c().carousel()->carouselStep(-1);
    q.settle();
    // One second is far beyond the 0.12 s settle wait, so a load that was merely late would show
    // up here.
    q.h.clock.advance(1);
    EXPECT_TRUE(q.h.engine->loads.empty());
}

TEST(ControllerCarousel, TapOnASideCardPlaysAtOnceWithTheGentleSpring) {
    Carousel q;
    q.c().window()->setLifted(true);
    // Unlike a step, a tap on another card does not stop at putting the lifted card down: the same
    // call also moves the row and plays.
    q.c().carousel()->carouselTap(3);
    EXPECT_FALSE(q.c().window()->isLifted());
    EXPECT_EQ(q.c().carousel()->physics().target(), 3);
    EXPECT_EQ(q.c().carousel()->physics().params(), SpringParameters::carouselJump);
    // Checked before the clock moves at all, which shows that the tap does not go through the
    // settle wait.
    EXPECT_EQ(q.loadedPaths(), std::vector<std::string>{q.files[3].path()});
    q.settle();
    q.h.clock.advance(1);
    EXPECT_EQ(q.h.engine->loads.size(), 1u) << "the settle finds it current";
}

TEST(ControllerCarousel, TapOnTheCentredCurrentAudioCardLiftsAndPutsDown) {
    Carousel q;
    q.c().carousel()->carouselTap(0);
    EXPECT_TRUE(q.c().window()->isLifted());
    // The same tap works both ways: on the centred current card it lifts, and on the lifted one it
    // puts it down. Neither touches the engine.
    q.c().carousel()->carouselTap(0);
    EXPECT_FALSE(q.c().window()->isLifted());
    EXPECT_TRUE(q.h.engine->loads.empty());
}

TEST(ControllerCarousel, TapOnTheCentredVideoCardBringsItsStageBackAndResumes) {
    Carousel q({"film.mkv", "b.flac"});
    // The video is paused first, so the pause value written later as false can only mean that the
    // tap resumed it.
    q.pauseNow();
    q.c().window()->exitVideoStage();
    ASSERT_TRUE(q.c().window()->videoStageDismissed());
    // Leaving the stage may write the pause property as well. Only writes made by the tap should
    // be left to read.
    q.h.engine->clearRecords();
    q.c().carousel()->carouselTap(0);
    EXPECT_FALSE(q.c().window()->videoStageDismissed());
    EXPECT_FALSE(std::get<bool>(*q.h.engine->lastWrite("pause")));
    // For a video the tap brings the stage back in place of lifting the card.
    EXPECT_FALSE(q.c().window()->isLifted());
}

TEST(ControllerCarousel, DragOnALiftedCardDropsTheLiftAndIgnoresTheGesture) {
    Carousel q;
    q.c().window()->setLifted(true);
    q.c().carousel()->carouselBeginDrag();
    EXPECT_FALSE(q.c().window()->isLifted());
    // The refusal lasts for the whole gesture: after a begin that only dropped the lift, this move
    // of 2 and the end that follows leave the row at 0, neither dragging nor animating.
    q.c().carousel()->carouselDrag(2);
    q.c().carousel()->carouselEndDrag();
    EXPECT_DOUBLE_EQ(q.c().carousel()->physics().position(), 0);
    EXPECT_FALSE(q.c().carousel()->physics().isDragging());
    EXPECT_FALSE(q.c().carousel()->physics().isAnimating());
    // The next gesture is followed again.
    q.c().carousel()->carouselBeginDrag();
    q.h.clock.advance(0.1);
    q.c().carousel()->carouselDrag(1);
    // Drag distances are counted in cards: a drag of 1 from card 0 puts the position at exactly 1,
    // at once and without a spring.
    EXPECT_DOUBLE_EQ(q.c().carousel()->physics().position(), 1);
    q.h.clock.advance(0.5); // the finger rests before lifting: no fling
    q.c().carousel()->carouselEndDrag();
    q.settle();
    // A drag ends in the same settle as a step: the row rests on card 1, and 0.13 s gets past the
    // 0.12 s wait.
    q.h.clock.advance(0.13);
    EXPECT_EQ(q.loadedPaths(), std::vector<std::string>{q.files[1].path()});
}

TEST(ControllerCarousel, ADragStartedDuringTheSettleWaitCancelsTheSettle) {
    Carousel q;
    q.c().carousel()->carouselStep(1);
    q.settle();
    // Only 0.05 s of the 0.12 s wait has gone, so the settle is still pending when the drag
    // begins.
    q.h.clock.advance(0.05);
    q.c().carousel()->carouselBeginDrag();
    // By now 0.25 s have passed since the row came to rest. A settle that was still pending would
    // have loaded card 1 already.
    q.h.clock.advance(0.2);
    EXPECT_TRUE(q.h.engine->loads.empty());
    // The finger never moved, yet ending the drag must start the settle afresh, or the row would
    // stay on card 1 while card 0 went on playing.
    q.c().carousel()->carouselEndDrag();
    q.settle();
    q.h.clock.advance(0.13);
    EXPECT_EQ(q.loadedPaths(), std::vector<std::string>{q.files[1].path()});
}

TEST(ControllerCarousel, RunningTwiceKeepsOneSubscriber) {
    Carousel q;
    const size_t frames = q.h.frames.count(); // the position clock
    q.c().carousel()->carouselStep(1);
    q.c().carousel()->runCarousel();
    // The step has already subscribed the carousel. Further calls must find that subscription,
    // because a second one would run the physics twice in each frame.
    q.c().carousel()->runCarousel();
    EXPECT_EQ(q.h.frames.count(), frames + 1);
}

TEST(ControllerCardClicks, ASingleClickLiftsAfter0_17Seconds) {
    Carousel q;
    q.c().carousel()->cardClicked(0);
    // The wait is the shorter of 0.17 s and the double-click interval. With the fixture's 0.4 s it
    // is 0.17 s, so nothing may happen at 0.169 s and the lift must be there at 0.171 s.
    q.h.clock.advance(0.169);
    EXPECT_FALSE(q.c().window()->isLifted());
    q.h.clock.advance(0.002);
    EXPECT_TRUE(q.c().window()->isLifted());
    EXPECT_NEAR(q.c().carousel()->lastCardClickDelay(), 0.17, 1e-9);
    // A shorter desktop interval shortens the wait.
    q.c().carousel()->setDoubleClickInterval(0.1);
    q.c().carousel()->cardClicked(0);
    // With an interval of 0.1 s the wait is 0.1 s, so 0.101 s is enough. The card was lifted, so
    // this click puts it down.
    q.h.clock.advance(0.101);
    EXPECT_FALSE(q.c().window()->isLifted());
}

TEST(ControllerCardClicks, IndexesOutsideTheQueueAreIgnored) {
    Carousel q;
    // The five cards have the indexes 0 to 4, which makes 5 the first one past the end.
    q.c().carousel()->cardClicked(5);
    q.c().carousel()->cardClicked(-1);
    // Longer than any click wait, so a click that was accepted and only delayed would be noticed.
    q.h.clock.advance(1);
    EXPECT_FALSE(q.c().window()->isLifted());
    EXPECT_TRUE(q.h.engine->loads.empty());
}

TEST(ControllerCardClicks, DoubleClickOnASideCardOpensFromItsEstimatedRectAndPlaysIt) {
    Carousel q;
    // The estimate for a side card is worked out from the carousel's frame, so the frame has to be
    // known before the double click.
    q.c().carousel()->setCarouselFrame({0, 50, 1000, 600});
    QSignalSpy requested(q.c().carousel(), &CarouselControl::coverViewerRequested);
    q.c().carousel()->cardClicked(2);
    // The click on card 2 is still waiting at 0.05 s, and that pending click tells the double
    // click which card it belongs to.
    q.h.clock.advance(0.05);
    EXPECT_TRUE(q.c().carousel()->cardDoubleClicked());
    ASSERT_EQ(requested.count(), 1);
    const CoverViewerRequest& request = *q.c().carousel()->coverViewerRequest();
    EXPECT_EQ(request.source, ViewerSource::carousel);
    EXPECT_EQ(request.index, std::optional<int>(2));
    ASSERT_TRUE(request.fromRect);
    EXPECT_EQ(*request.fromRect, *SourceRects::estimatedCardCover({0, 50, 1000, 600}, 2));
    EXPECT_FALSE(request.enterFullScreen);
    // The double click takes the place of the pending click but still plays the side card, and
    // does so at once with the spring of a tap.
    EXPECT_EQ(q.loadedPaths(), std::vector<std::string>{q.files[2].path()});
    EXPECT_EQ(q.c().carousel()->physics().target(), 2);
    EXPECT_EQ(q.c().carousel()->physics().params(), SpringParameters::carouselJump);

    // The second click's tap comes within 0.35 s and is ignored; the single click never runs.
    q.h.clock.advance(0.05);
    q.c().carousel()->cardClicked(2);
    // This outlasts both the 0.17 s wait and the time in which clicks are ignored. Had the late
    // click been taken, it would have acted on card 2, which is now current, and lifted it.
    q.h.clock.advance(0.5);
    EXPECT_FALSE(q.c().window()->isLifted());
    EXPECT_EQ(q.h.engine->loads.size(), 1u);
    EXPECT_EQ(requested.count(), 1);
}

TEST(ControllerCardClicks, DoubleClickOnTheCentredCardOpensFromItsProbeOrTheLiftedCard) {
    Carousel q;
    // A card's probe is filed under "card:" and the item's path. A key built in another way would
    // not be found by carouselCoverRect.
    const std::string key = "card:" + q.files[0].path();
    q.c().carousel()->publishSourceRect(key, {{400, 100, 292, 292}, 16.74});
    q.c().carousel()->cardClicked(0);
    EXPECT_TRUE(q.c().carousel()->cardDoubleClicked());
    EXPECT_EQ(q.c().carousel()->coverViewerRequest()->source, ViewerSource::carousel);
    EXPECT_FALSE(q.c().carousel()->coverViewerRequest()->fromRect) << "the viewer finds the probe itself";
    EXPECT_EQ(q.c().carousel()->carouselCoverRect(0)->rect, (ViewerFrost::Rect{400, 100, 292, 292}));
    // Card 0 is already current, so opening the viewer on it loads nothing, unlike a double click
    // on a side card.
    EXPECT_TRUE(q.h.engine->loads.empty());

    // Clicks are ignored for 0.35 s after a double click. The clock has to leave that time behind
    // before the next click can count.
    q.h.clock.advance(1);
    q.c().window()->setLifted(true);
    q.c().carousel()->cardClicked(0);
    EXPECT_TRUE(q.c().carousel()->cardDoubleClicked());
    EXPECT_EQ(q.c().carousel()->coverViewerRequest()->source, ViewerSource::lifted);
    // Had the single click survived, it would have run within this second and put the lifted card
    // down.
    q.h.clock.advance(1);
    EXPECT_TRUE(q.c().window()->isLifted()) << "the pending single click never ran";
}

TEST(ControllerCardClicks, ASlowDoubleClickStillOpens) {
    Carousel q;
    q.c().carousel()->cardClicked(0);
    q.h.clock.advance(0.2); // the single click ran: the card lifted
    ASSERT_TRUE(q.c().window()->isLifted());
    // The false return does not mean the report is lost: its time is kept, and the click that
    // follows is matched against it.
    EXPECT_FALSE(q.c().carousel()->cardDoubleClicked()) << "nothing pending: the mouse-down is noted";
    q.h.clock.advance(0.1);
    q.c().carousel()->cardClicked(0);
    // The click came 0.1 s after the noted mouse-down, so it completes the double click and opens
    // the viewer at once. The source is the lifted card because the first click had already lifted
    // it.
    ASSERT_TRUE(q.c().carousel()->coverViewerRequest());
    EXPECT_EQ(q.c().carousel()->coverViewerRequest()->source, ViewerSource::lifted);
    // Too late: a mouse-down 0.3 s before the click does not count.
    q.h.clock.advance(1);
    // The card is put down so that the last part starts from an ordinary row, with the earlier
    // lift out of the way.
    q.c().window()->setLifted(false);
    EXPECT_FALSE(q.c().carousel()->cardDoubleClicked());
    q.h.clock.advance(0.3);
    q.c().carousel()->cardClicked(1);
    // This click was not joined to the old mouse-down, so it takes the normal path: 0.2 s gets
    // past the 0.17 s wait, and side card 1 is played.
    q.h.clock.advance(0.2);
    EXPECT_EQ(q.loadedPaths(), std::vector<std::string>{q.files[1].path()}) << "a plain single click";
}

TEST(ControllerCardClicks, ADoubleClickTooLongAfterTheClickIsNotTaken) {
    Carousel q;
    q.c().carousel()->setDoubleClickInterval(0.6); // the click waits 0.17 s …
    q.c().carousel()->cardClicked(1);
    // At 0.1 s the click is still pending. The longer interval of 0.6 s does not stretch the wait
    // beyond 0.17 s.
    q.h.clock.advance(0.1);
    EXPECT_TRUE(q.c().carousel()->cardDoubleClicked());
    // Moves past the time after a double click in which clicks are ignored, so that the click on
    // card 3 is accepted.
    q.h.clock.advance(1);
    q.c().carousel()->cardClicked(3);
    // … but the pending click is gone once it ran, so a report after it finds nothing.
    q.h.clock.advance(0.18);
    EXPECT_FALSE(q.c().carousel()->cardDoubleClicked());
}

TEST(ControllerCardClicks, AVideoCardActsAtOnceAndItsDoubleClickIsIgnored) {
    Carousel q({"a.flac", "film.mkv"});
    q.c().carousel()->cardClicked(1);
    // There is no clock step before this check: a video has no cover viewer to wait for, so its
    // click is not held back.
    EXPECT_EQ(q.loadedPaths(), std::vector<std::string>{q.files[1].path()}) << "no wait for a video";
    EXPECT_FALSE(q.c().carousel()->cardDoubleClicked());
    // 0.1 s lies inside the fixture's 0.4 s interval, so the second click counts as part of the
    // same double click and does not act on the video again.
    q.h.clock.advance(0.1);
    q.c().carousel()->cardClicked(1); // inside the double-click interval: ignored
    q.h.clock.advance(1);
    EXPECT_EQ(q.h.engine->loads.size(), 1u);
    EXPECT_FALSE(q.c().carousel()->coverViewerRequest());
}

// Covers asked for while the row moves wait until it rests, and then the centre card's goes first,
// its neighbours' next, the far ones last (a single free permit makes them run one at a time).
TEST(ControllerCarousel, CoversAskedForWhileTheRowMovesWaitAndTheCentreCardsComeFirst) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back("song " + std::to_string(i) + ".flac");
    }
    Carousel q(names);
    // The gate is shared by the whole process. Work left over from elsewhere would upset the
    // counts, and permits taken here must be given back.
    ArtGate& gate = ArtGate::shared();
    // Sleeps until Qt has events and then tests the condition again. It has no time limit, so a
    // condition that never comes true hangs the test.
    const auto pumpUntil = [](auto done) {
        while (!done()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    };
    // All twelve first covers must be there and the gate idle. A cover still being made would hold
    // a permit or arrive later and be taken for a rerolled one.
    pumpUntil([&] { return q.c().covers()->store().count() == 12 && gate.freePermits() == 4 && gate.waiting() == 0; });
    const auto id = [&](int i) { return q.c().queue().items()[static_cast<size_t>(i)].id(); };
    // Reads through the stored cover without checking for one, which is allowed only after the
    // wait above has seen all twelve.
    const auto shownKey = [&](int i) { return q.c().covers()->store().peek(id(i))->image.cacheKey(); };
    std::map<std::string, qint64> before;
    for (const int i : {2, 9, 11}) {
        before[id(i)] = shownKey(i);
    }
    std::vector<std::string> made; // the rerolled items in the order their new covers arrived
    // The handler does not use which item changed, so each signal compares the three watched items
    // with their old image keys. The search in `made` enters each item once, at its first new
    // cover.
    QObject::connect(q.c().covers(), &CoverControl::coverVersionChanged, [&] {
        for (auto& [path, key] : before) {
            const CoverArt* art = q.c().covers()->store().peek(path);
            if (art && art->image.cacheKey() != key && std::find(made.begin(), made.end(), path) == made.end()) {
                made.push_back(path);
            }
        }
    });
    std::vector<ArtGate::PermitHandle> taken;
    for (int i = 0; i < 3; ++i) {
        // Three of the four permits are held, leaving one. With more free, covers would be made
        // side by side and their order of arrival would prove nothing.
        taken.push_back(gate.acquireBlocking());
    }
    q.c().carousel()->glideTo(9);
    // One frame sets the row in motion. The rerolls have to be asked for while it moves, or they
    // would not be held back.
    q.h.clock.advance(1.0 / 120);
    q.h.frames.frame(1.0 / 120, q.h.clock.now());
    ASSERT_TRUE(q.c().carousel()->isMoving());
    // Asked for as 2, 11, 9, which differs from the expected order, so simply serving the requests
    // as they came would fail.
    for (const int i : {2, 11, 9}) {
        q.c().covers()->rerollCover(i);
    }
    // A permit is free, yet none of them begins while the row moves.
    EXPECT_EQ(gate.waiting(), 3u);
    EXPECT_EQ(gate.freePermits(), 1);
    q.settle();
    ASSERT_FALSE(q.c().carousel()->isMoving());
    EXPECT_EQ(q.c().carousel()->physics().centeredIndex(), 9);
    pumpUntil([&] { return made.size() == 3; });
    // Ordered by distance from the centre card 9: item 9 is 0 away, item 11 is 2 away and item 2
    // is 7 away.
    EXPECT_EQ(made, (std::vector<std::string>{id(9), id(11), id(2)}));
    // Dropping the handles gives the three permits back, so the shared gate is left with all four
    // free.
    taken.clear();
    EXPECT_EQ(gate.freePermits(), 4);
}
