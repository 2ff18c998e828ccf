// The window modes: the pinned mini window and its animated resize, full screen and its interplay
// with the mini window and the video stage, the maximize request, the swipe out of the stage, the
// tab segment, the blank-area click and the open card's mirror and focus.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Cards/CardControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Window/WindowControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Puts a fake window in the harness before make() runs, so that resizes, full screen and focus
// changes land on an object the tests can set up and read.
struct WindowHarness : Harness {
    WindowHarness() { window = std::make_shared<FakeWindow>(); }
};

// True when position and size have no fraction. Frames on the way must be whole points, while the
// final one may not be.
bool wholePoints(const WindowFrame& f) {
    return f.x == std::floor(f.x) && f.y == std::floor(f.y) && f.width == std::floor(f.width) &&
           f.height == std::floor(f.height);
}

} // namespace

TEST(ControllerWindow, MusicMiniWindowGoesToTheBottomRightAndComesBack) {
    WindowHarness h;
    auto& c = h.make();
    openAndWait(c, {h.file("song.mp3")}, true);
    QSignalSpy above(c.window(), &WindowControl::windowAboveRequested);
    // A copy taken before anything moves; leaving the mini window has to restore exactly this
    // frame.
    const WindowFrame saved = h.window->frame;

    c.window()->togglePinnedMini();
    EXPECT_TRUE(c.window()->isPinnedMini());
    EXPECT_EQ(c.hud()->message()->symbol, "pip.enter");
    EXPECT_EQ(c.hud()->message()->text, "迷你窗（置顶）");
    ASSERT_EQ(above.count(), 1);
    EXPECT_TRUE(above.at(0).at(0).toBool());
    EXPECT_TRUE(h.window->frames.empty()) << "the resize starts 0.02 s later";
    h.clock.advance(0.01);
    EXPECT_TRUE(h.window->frames.empty());
    // Covers the 0.02 s delay and the 0.34 s animation with time to spare.
    h.clock.advance(0.5);
    // 0.34 s at 120 ticks a second is about 40 frames; 10 is a loose lower bound that does not
    // depend on the exact tick count.
    ASSERT_GE(h.window->frames.size(), 10u) << "ticks every 1/120 s over 0.34 s";
    // The window sits 24 points from the right and bottom edges: 964 + 452 + 24 = 1440 and 695 +
    // 156 + 24 = 875.
    EXPECT_EQ(h.window->frame, (WindowFrame{964, 695, 452, 156}));
    // The last frame is left out because it is the exact target, which can hold a half point, such
    // as a video's height of 292.5. Writing i + 1 keeps the unsigned comparison right even for an
    // empty list.
    for (std::size_t i = 0; i + 1 < h.window->frames.size(); ++i) {
        EXPECT_TRUE(wholePoints(h.window->frames[i])) << "frame " << i;
    }

    c.window()->togglePinnedMini();
    EXPECT_FALSE(c.window()->isPinnedMini());
    EXPECT_EQ(c.hud()->message()->symbol, "pip.exit");
    EXPECT_EQ(c.hud()->message()->text, "退出迷你窗");
    ASSERT_EQ(above.count(), 2);
    EXPECT_FALSE(above.at(1).at(0).toBool()) << "the normal window is not floating";
    h.clock.advance(0.5);
    EXPECT_EQ(h.window->frame, saved);
}

TEST(ControllerWindow, VideoMiniWindowTakesItsHeightFromTheAspect) {
    struct Case {
        double aspect, height;
    };
    // The width is fixed at 520 and the height is 520 divided by the aspect, kept between 200 and
    // 1040: 16:9 gives 292.5, an aspect of 4 gives 130 and is raised to 200, and 0.4 gives 1300
    // and is cut to 1040.
    for (const Case& k : {Case{16.0 / 9, 292.5}, Case{4, 200}, Case{0.4, 1040}}) {
        WindowHarness h;
        auto& c = h.make();
        openAndWait(c, {h.file("film.mkv")}, true);
        // The aspect must be known before the toggle, as the mini size is worked out from it.
        h.send(property("video-out-params/aspect", k.aspect));
        ASSERT_NEAR(c.window()->videoAspect(), k.aspect, 1e-9);
        c.window()->togglePinnedMini();
        h.clock.advance(0.5);
        EXPECT_EQ(h.window->frame.width, 520) << k.aspect;
        EXPECT_DOUBLE_EQ(h.window->frame.height, k.height) << k.aspect;
        EXPECT_DOUBLE_EQ(h.window->frame.x, 1440 - 520 - 24);
        // The bottom margin wins over the top edge: for the tallest case y is 875 - 1040 - 24 =
        // -189.
        EXPECT_DOUBLE_EQ(h.window->frame.y, 875 - k.height - 24);
    }
}

TEST(ControllerWindow, FloatingWindowStaysAboveAfterTheMiniWindow) {
    WindowHarness h;
    auto& c = h.make();
    // Done before the spy is attached, so the request it sends is not among the two counted below.
    c.window()->toggleFloating();
    QSignalSpy above(c.window(), &WindowControl::windowAboveRequested);
    c.window()->togglePinnedMini();
    c.window()->togglePinnedMini();
    ASSERT_EQ(above.count(), 2);
    // Leaving the mini window asks for what the floating setting says, not simply for false.
    EXPECT_TRUE(above.at(1).at(0).toBool());
}

TEST(ControllerWindow, LeavingBeforeTheEntryEndsAnimatesFromWhereTheWindowIs) {
    WindowHarness h;
    auto& c = h.make();
    const WindowFrame saved = h.window->frame;
    c.window()->togglePinnedMini();
    // The delay plus 0.1 s of the 0.34 s animation, so the window is caught between its two sizes.
    h.clock.advance(0.02 + 0.1);
    const WindowFrame midway = h.window->frame;
    EXPECT_NE(midway, saved);
    EXPECT_NE(midway, (WindowFrame{964, 695, 452, 156}));
    c.window()->togglePinnedMini();
    h.clock.advance(0.5);
    // The entry never finished: the window turned back on its way, growing again from where it was.
    double narrowest = saved.width;
    std::size_t turn = 0;
    for (std::size_t i = 0; i < h.window->frames.size(); ++i) {
        // The strict comparison keeps the first frame with the smallest width, which is where the
        // window turned back.
        if (h.window->frames[i].width < narrowest) {
            narrowest = h.window->frames[i].width;
            turn = i;
        }
    }
    EXPECT_GT(narrowest, 452) << "the mini size was never reached";
    // After the turn no frame may be narrower than the one before it. A jump back to the full or
    // the mini size, or an entry animation still running beside the exit, would show up here.
    for (std::size_t i = turn + 1; i < h.window->frames.size(); ++i) {
        EXPECT_GE(h.window->frames[i].width, h.window->frames[i - 1].width) << "frame " << i;
    }
    // More time passes to show that no leftover tick from the entry moves the window again.
    h.clock.advance(0.5);
    EXPECT_EQ(h.window->frame, saved);
}

TEST(ControllerWindow, MiniWindowAndFullScreenEachLeaveTheOtherFirst) {
    WindowHarness h;
    auto& c = h.make();
    openAndWait(c, {h.file("film.mkv")}, true);
    h.window->fullScreen = true;
    // With the window in full screen the toggle only leaves it and puts off the mini window. The
    // checks at 0.89 s and 0.91 s enclose the 0.9 s wait.
    c.window()->togglePinnedMini();
    EXPECT_FALSE(h.window->fullScreen) << "full screen is left first";
    EXPECT_FALSE(c.window()->isPinnedMini());
    h.clock.advance(0.89);
    EXPECT_FALSE(c.window()->isPinnedMini());
    h.clock.advance(0.02);
    EXPECT_TRUE(c.window()->isPinnedMini()) << "0.9 s later";

    // Lets the mini window's own animation finish, so the change to full screen starts from rest.
    h.clock.advance(1);
    c.window()->toggleFullScreen();
    EXPECT_FALSE(c.window()->isPinnedMini()) << "the mini window is left first";
    EXPECT_FALSE(h.window->fullScreen);
    h.clock.advance(0.46);
    EXPECT_TRUE(h.window->fullScreen) << "0.45 s later";
}

TEST(ControllerWindow, FullScreenBringsBackADismissedVideoStage) {
    WindowHarness h;
    auto& c = h.make();
    openAndWait(c, {h.file("film.mkv")}, true);
    c.window()->exitVideoStage();
    ASSERT_TRUE(c.window()->videoStageDismissed());
    // Moves the clock on, so the entry time checked below can only come from this return to the
    // stage and not from the first opening.
    h.clock.advance(5);
    c.window()->toggleFullScreen();
    EXPECT_FALSE(c.window()->videoStageDismissed());
    EXPECT_TRUE(h.window->fullScreen);
    EXPECT_DOUBLE_EQ(c.window()->videoStageEnteredAt(), h.clock.now());
    // A double click within 0.6 s of entering the stage does not toggle full screen.
    c.window()->videoDoubleClicked();
    EXPECT_TRUE(h.window->fullScreen);
    // Just past the 0.6 s guard, so the same double click now leaves full screen.
    h.clock.advance(0.61);
    c.window()->videoDoubleClicked();
    EXPECT_FALSE(h.window->fullScreen);
}

TEST(ControllerWindow, WithoutAWindowTheModesDoNothing) {
    WindowHarness h;
    // The port is there but has no window behind it, so the mini window must not be marked as
    // pinned when nothing could be resized.
    h.window->exists = false;
    auto& c = h.make();
    c.window()->togglePinnedMini();
    EXPECT_FALSE(c.window()->isPinnedMini());
    c.window()->syncWindowFullScreen();
    EXPECT_FALSE(c.window()->windowFullScreen());
}

TEST(ControllerWindow, FullScreenIsReadFromTheWindow) {
    WindowHarness h;
    auto& c = h.make();
    QSignalSpy changes(c.window(), &WindowControl::windowFullScreenChanged);
    // Changed on the window itself, behind the control's back; the control's own flag follows only
    // when it is told to sync.
    h.window->fullScreen = true;
    c.window()->syncWindowFullScreen();
    EXPECT_TRUE(c.window()->windowFullScreen());
    c.window()->syncWindowFullScreen();
    EXPECT_EQ(changes.count(), 1) << "written only on change";
}

TEST(ControllerWindow, MaximizeInTheMiniWindowRestoresTheNormalWindow) {
    WindowHarness h;
    auto& c = h.make();
    EXPECT_TRUE(c.window()->windowShouldZoom()) << "the normal window may maximize";
    c.window()->togglePinnedMini();
    h.clock.advance(0.5);
    // The answer false tells the caller not to maximize, because the request has already been used
    // up by leaving the mini window.
    EXPECT_FALSE(c.window()->windowShouldZoom());
    EXPECT_FALSE(c.window()->isPinnedMini());
}

TEST(ControllerWindow, EscapeLeavesTheMiniWindow) {
    WindowHarness h;
    auto& c = h.make();
    c.window()->togglePinnedMini();
    // The return value names the state that this one press has left.
    EXPECT_EQ(c.escapeOnce(), ExitState::mini);
    EXPECT_FALSE(c.window()->isPinnedMini());
}

TEST(ControllerWindow, SwipeOfMoreThanSeventyPointsLeavesTheStageOnce) {
    WindowHarness h;
    auto& c = h.make();
    openAndWait(c, {h.file("film.mkv")}, true);
    // The moves of one swipe are added up: 40 - 40 = 0 stays on the stage, and a further -71
    // passes the limit of 70 in size, whichever the direction.
    c.window()->videoSwipe(40, 0, true, false);
    c.window()->videoSwipe(-40, 0, false, false);
    EXPECT_FALSE(c.window()->videoStageDismissed()) << "opposite moves cancel";
    c.window()->videoSwipe(-71, 0, false, false);
    EXPECT_TRUE(c.window()->videoStageDismissed());
}

TEST(ControllerWindow, TheSegmentsNowPlayingShowsTheCarouselInsteadOfTheStage) {
    WindowHarness h;
    auto& c = h.make();
    openAndWait(c, {h.file("film.mkv")}, true);
    c.window()->chooseTab("playlist");
    EXPECT_EQ(c.window()->tab(), MainTab::playlist);
    EXPECT_FALSE(c.window()->videoStageDismissed());
    // Choosing Now Playing is what dismisses the stage; the earlier switch to the playlist left it
    // alone, so the video would have been shown again.
    c.window()->chooseTab("nowPlaying");
    EXPECT_EQ(c.window()->tab(), MainTab::nowPlaying);
    EXPECT_TRUE(c.window()->videoStageDismissed());
    // A name that matches no tab is ignored and the current tab stays.
    c.window()->chooseTab("nonsense");
    EXPECT_EQ(c.window()->tab(), MainTab::nowPlaying);
}

TEST(ControllerWindow, ABlankClickLeavesOnlyAShowingVideoStage) {
    WindowHarness h;
    auto& c = h.make();
    openAndWait(c, {h.file("song.mp3")}, true);
    // A song has no stage to leave, so the click must not set the dismissed flag, which would
    // otherwise count against a video.
    c.window()->blankAreaClicked();
    EXPECT_FALSE(c.window()->videoStageDismissed());
    openAndWait(c, {h.file("film.mkv")}, true);
    // The video is current but its stage is out of sight on this tab, so a click there must not
    // dismiss it.
    c.window()->setTab(MainTab::playlist);
    c.window()->blankAreaClicked();
    EXPECT_FALSE(c.window()->videoStageDismissed()) << "not on Now Playing";
    c.window()->setTab(MainTab::nowPlaying);
    c.window()->blankAreaClicked();
    EXPECT_TRUE(c.window()->videoStageDismissed());
}

TEST(ControllerWindow, CardOpenMirrorsTheCardsThatCanShow) {
    WindowHarness h;
    auto& c = h.make();
    QSignalSpy opens(c.cards(), &CardControl::cardOpenChanged);
    // The flag is accepted but nothing can be shown without an item, so cardOpen stays false and
    // sends no signal.
    c.cards()->cardFlag(ParamCard::loop, true);
    EXPECT_FALSE(c.cards()->cardOpen()) << "the loop card needs a started item";
    c.cards()->cardFlag(ParamCard::autoEq, true);
    EXPECT_TRUE(c.cards()->cardOpen());
    c.cards()->setActiveCard(std::nullopt);
    EXPECT_FALSE(c.cards()->cardOpen());
    // One signal for opening and one for closing; the loop card that could not show adds none.
    EXPECT_EQ(opens.count(), 2);
}

TEST(ControllerWindow, ClosingACardTakesTheFocusOutOfItsTextField) {
    WindowHarness h;
    auto& c = h.make();
    c.cards()->cardFlag(ParamCard::autoEq, true);
    // Pretends that the user is typing in the card's field, so that closing the card has a focus
    // to clear.
    h.window->textFocus = true;
    c.cards()->setActiveCard(std::nullopt);
    EXPECT_EQ(h.window->focusClears, 1);
    c.cards()->setActiveCard(std::nullopt); // no change: nothing happens
    EXPECT_EQ(h.window->focusClears, 1);
}

TEST(ControllerWindow, DropHoverIsWrittenOnlyOnChange) {
    WindowHarness h;
    auto& c = h.make();
    QSignalSpy spy(c.window(), &WindowControl::isDropTargetedChanged);
    c.window()->setDropTargeted(true);
    c.window()->setDropTargeted(true);
    c.window()->setDropTargeted(false);
    // Three calls but two changes: repeating true is swallowed, which matters as a drag can report
    // the same hover many times.
    EXPECT_EQ(spy.count(), 2);
}
