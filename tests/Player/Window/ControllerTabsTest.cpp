// Tabs, card mode, the pill's switch between cards and full screen and the shortcuts panel.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Cards/CardControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Window/WindowControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>


using namespace quarl;
using namespace quarl::testing;

TEST(ControllerTabs, SelectingATabClosesTheHistoryAndAnyCard) {
    Harness h;
    auto& c = h.make();
    // Counts three changes: the card opening, the selection that closes it, and the selection of
    // the equalizer with no card left to close.
    QSignalSpy cards(c.cards(), &CardControl::activeCardChanged);
    c.history()->openPlayHistory();
    EXPECT_TRUE(c.history()->showPlayHistory());
    EXPECT_EQ(c.window()->tab(), MainTab::playlist);
    c.cards()->cardFlag(ParamCard::autoEq, true);
    // Selecting the current tab must not return early, because the history and the card lie over
    // that same tab and have to close.
    c.window()->selectTab(MainTab::playlist); // the tab already shown
    EXPECT_FALSE(c.history()->showPlayHistory());
    EXPECT_EQ(c.cards()->activeCard(), std::nullopt);
    c.window()->selectTab(MainTab::equalizer);
    EXPECT_EQ(c.window()->tab(), MainTab::equalizer);
    EXPECT_EQ(cards.count(), 3) << "every selection runs the card change, also with no card open";
}

TEST(ControllerTabs, CardModeNeedsTheNowPlayingCardsInAWindow) {
    Harness h;
    auto& c = h.make();
    EXPECT_TRUE(c.window()->inCardMode());
    openAndWait(c, {h.file("film.mkv")}, true);
    EXPECT_FALSE(c.window()->inCardMode()) << "a video plays on its stage";
    // Dismissing the stage leaves the video current but shows it among the cards, so card mode
    // holds again.
    c.window()->exitVideoStage();
    EXPECT_TRUE(c.window()->videoStageDismissed());
    EXPECT_TRUE(c.window()->inCardMode());
    // From here each obstacle is set and removed before the next, so full screen, a lifted card
    // and the open history are each shown to end card mode on their own.
    c.window()->setWindowFullScreen(true);
    EXPECT_FALSE(c.window()->inCardMode());
    c.window()->setWindowFullScreen(false);
    c.window()->setLifted(true);
    EXPECT_FALSE(c.window()->inCardMode());
    c.window()->setLifted(false);
    c.history()->openPlayHistory();
    EXPECT_FALSE(c.window()->inCardMode());
}

TEST(ControllerTabs, ThePillEntersFullScreenFromTheCardsAndReturnsToThem) {
    Harness h;
    auto& c = h.make();
    QSignalSpy fullScreen(c.window(), &WindowControl::fullScreenToggleRequested);
    c.window()->toggleCardOrFullscreen();
    EXPECT_EQ(fullScreen.count(), 0) << "an empty queue does nothing";

    openAndWait(c, {h.file("a.mp3")}, true);
    c.window()->setLifted(true);
    c.window()->toggleCardOrFullscreen(); // a lifted card is no card view: back to the cards
    EXPECT_FALSE(c.window()->isLifted());
    EXPECT_EQ(fullScreen.count(), 0);
    // The card is down again, so this press starts from the card view and asks for full screen.
    c.window()->toggleCardOrFullscreen();
    EXPECT_EQ(fullScreen.count(), 1);
    // The signal is only a request. The control learns the outcome through setWindowFullScreen, so
    // the test reports it by hand; without this the next press would still count as coming from
    // the cards.
    c.window()->setWindowFullScreen(true);
    c.window()->toggleCardOrFullscreen();
    EXPECT_EQ(fullScreen.count(), 2) << "out of full screen again";

    // History open on the playlist tab, not full screen: back to Now Playing, no toggle.
    c.window()->setWindowFullScreen(false);
    c.history()->openPlayHistory();
    c.window()->toggleCardOrFullscreen();
    EXPECT_FALSE(c.history()->showPlayHistory());
    EXPECT_EQ(c.window()->tab(), MainTab::nowPlaying);
    EXPECT_EQ(fullScreen.count(), 2);
}

TEST(ControllerTabs, ThePillReentersADismissedVideoStageAndPlays) {
    Harness h;
    auto& c = h.make();
    QSignalSpy fullScreen(c.window(), &WindowControl::fullScreenToggleRequested);
    openAndWait(c, {h.file("film.mkv")}, true);
    h.send(fileLoaded(h.path("film.mkv").string()));
    // The engine reports that it is playing, so leaving the stage has something to pause.
    h.send(flagProperty("pause", false));
    c.window()->exitVideoStage();
    EXPECT_TRUE(c.window()->videoStageDismissed());
    EXPECT_EQ(h.engine->lastWrite("pause"), std::optional<FakeEngine::Written>(true)) << "leaving pauses";
    // Reports the pause back as the engine would, so the control knows the video is paused when
    // the pill is pressed.
    h.send(flagProperty("pause", true));
    // One press does three things: it brings the stage back, resumes playback and asks for full
    // screen.
    c.window()->toggleCardOrFullscreen();
    EXPECT_FALSE(c.window()->videoStageDismissed());
    EXPECT_EQ(h.engine->lastWrite("pause"), std::optional<FakeEngine::Written>(false));
    EXPECT_EQ(fullScreen.count(), 1);
}

// The pill closes the open tag editor on its way to full screen, and the editor and a flipped
// playlist row on its way back to the cards.
TEST(ControllerTabs, ThePillClosesTheTagEditorAndTheFlippedRow) {
    Harness h;
    auto& c = h.make();
    openAndWait(c, {h.file("a.mp3")}, true);
    // The id is taken from the queue because the editor and the flipped row are both kept by item
    // id. The setters take a QString while the getters return a standard string, hence the
    // conversions.
    const QString id = QString::fromStdString(c.queue().items().at(0).id());
    c.library()->openTagEditor(id);
    ASSERT_EQ(c.library()->tagEditorItemID(), id.toStdString());
    QSignalSpy editor(c.library(), &LibraryControl::tagEditorItemIDChanged);
    c.window()->toggleCardOrFullscreen(); // to full screen
    EXPECT_FALSE(c.library()->tagEditorItemID());
    // The editor closes with a single change signal, though the press also switches the view.
    EXPECT_EQ(editor.count(), 1);

    // Being in full screen sends the next press down the other path, back to the cards. The editor
    // is opened again because the first press closed it.
    c.window()->setWindowFullScreen(true);
    c.library()->openTagEditor(id);
    // Flips the item's row to its properties, the second thing the way back has to undo.
    c.covers()->toggleProperties(id);
    ASSERT_EQ(c.covers()->flippedRowID(), id.toStdString());
    c.window()->toggleCardOrFullscreen(); // back to the cards
    EXPECT_FALSE(c.library()->tagEditorItemID());
    EXPECT_FALSE(c.covers()->flippedRowID());
}

// The panel starts hidden, and the same call shows and hides it.
TEST(ControllerTabs, TheShortcutsPanelToggles) {
    Harness h;
    auto& c = h.make();
    c.window()->toggleShortcutsHelp();
    EXPECT_TRUE(c.window()->showShortcuts());
    c.window()->toggleShortcutsHelp();
    EXPECT_FALSE(c.window()->showShortcuts());
}
