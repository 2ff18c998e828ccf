// The play-history commands through the controller the views hold: the panel, clearing after a
// confirmation, replaying an entry, and card mode following the panel.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace quarl;
using namespace quarl::testing;

TEST(ControllerHistory, TheHistoryPanelLeavesCardModeWithItsChangeSignal) {
    Harness h;
    auto& c = h.make();
    ASSERT_TRUE(c.window()->inCardMode());
    QSignalSpy panel(c.history(), &HistoryControl::showPlayHistoryChanged);
    QSignalSpy inputs(c.window(), &WindowControl::cardModeInputsChanged);
    c.history()->openPlayHistory();
    EXPECT_FALSE(c.window()->inCardMode());
    EXPECT_EQ(panel.count(), 1);
    const auto afterOpen = inputs.count();
    EXPECT_GE(afterOpen, 2) << "the tab and the panel both changed";
    // Hiding the panel alone (as a tab choice does first) still tells card mode.
    c.history()->hidePlayHistory();
    EXPECT_EQ(panel.count(), 2);
    EXPECT_EQ(inputs.count(), afterOpen + 1);
    c.history()->hidePlayHistory();
    EXPECT_EQ(panel.count(), 2) << "an unchanged panel says nothing";
}

TEST(ControllerHistory, ClosingTheHistoryFallsBackToNowPlayingOnlyWhenTheQueueIsEmpty) {
    Harness h;
    auto& c = h.make();
    c.history()->openPlayHistory();
    c.history()->closePlayHistory();
    EXPECT_EQ(c.window()->tab(), MainTab::nowPlaying);
    openAndWait(c, {h.file("a.mp3")}, true);
    c.history()->openPlayHistory();
    c.history()->closePlayHistory();
    EXPECT_FALSE(c.history()->showPlayHistory());
    EXPECT_EQ(c.window()->tab(), MainTab::playlist);
}

TEST(ControllerHistory, ClearingAsksFirstOnlyWhenThereIsSomethingToClear) {
    Harness h;
    auto& c = h.make();
    c.history()->promptClearPlayHistory();
    EXPECT_FALSE(c.history()->asksClearPlayHistory());
    openAndWait(c, {h.file("a.mp3")}, true);
    h.send(fileLoaded(h.path("a.mp3").string()));
    ASSERT_EQ(c.history()->playHistory().items.size(), 1u);
    c.history()->promptClearPlayHistory();
    EXPECT_TRUE(c.history()->asksClearPlayHistory());
    c.history()->clearPlayHistory();
    EXPECT_TRUE(c.history()->playHistory().items.empty());
    EXPECT_FALSE(c.history()->asksClearPlayHistory());
    EXPECT_EQ(c.hud()->message()->text, "已清空播放记录");
    EXPECT_EQ(c.hud()->message()->symbol, "clock.arrow.circlepath");
}

TEST(ControllerHistory, ReplayPlaysTheQueuedItemAddsAMissingOneAndRefusesAGoneFile) {
    Harness h;
    auto& c = h.make();
    Url a = h.file("a.mp3");
    Url b = h.file("b.mp3");
    Url gone = h.file("gone.mp3");
    const auto now = std::chrono::system_clock::now();
    openAndWait(c, {a, b}, true);
    h.engine->clearRecords();

    c.history()->replayFromHistory(PlayHistoryItem(b, "b", std::nullopt, now));
    EXPECT_EQ(c.queue().currentIndex(), std::optional<int>(1));
    ASSERT_EQ(h.engine->loads.size(), 1u);
    EXPECT_EQ(h.engine->loads[0].target, b.path());

    std::filesystem::remove(gone.path());
    c.history()->replayFromHistory(PlayHistoryItem(gone, "gone", std::nullopt, now));
    EXPECT_EQ(c.hud()->message()->text, "文件已不在原处");
    EXPECT_EQ(c.queue().count(), 2);

    Url other = h.file("other.mp3");
    c.history()->replayFromHistory(PlayHistoryItem(other, "other", std::nullopt, now));
    EXPECT_EQ(c.queue().count(), 3);
    EXPECT_EQ(c.current()->url, other);

    // A stream that left the queue comes back as a network item.
    Url stream = *Url::parse("https://radio.example/live.mp3");
    c.history()->replayFromHistory(PlayHistoryItem(stream, "live", std::nullopt, now));
    EXPECT_EQ(c.queue().count(), 4);
    EXPECT_EQ(c.current()->url, stream);
}

// The history notes what began to play, not what failed to open: an item started by hand and one
// the walk past that failure started in its turn are noted only once the engine has loaded a file.
TEST(ControllerHistory, AFileThatFailsToOpenIsNeverNoted) {
    Harness h;
    auto& c = h.make();
    std::vector<Url> files{h.file("good.mp3"), h.file("bad-1.mp3"), h.file("bad-2.mp3"), h.file("last.mp3")};
    openAndWait(c, files, false);
    auto& e = *h.engine;
    // Each failure ends the file with an error, and the engine goes idle.
    const auto fails = [&] {
        e.flags["idle-active"] = false;
        h.send(endFile("error"));
        e.flags["idle-active"] = true;
        h.send(idle());
    };
    c.transport()->play(1, 0.0);
    fails();
    ASSERT_FALSE(e.loads.empty());
    ASSERT_EQ(e.loads.back().target, files[2].path()) << "the walk started the next damaged file";
    fails();
    ASSERT_EQ(e.loads.back().target, files[3].path());
    EXPECT_TRUE(c.history()->playHistory().items.empty()) << "a file that failed to open was noted";
    e.flags["idle-active"] = false;
    h.send(fileLoaded(files[3].path()));
    ASSERT_EQ(c.history()->playHistory().items.size(), 1u);
    EXPECT_EQ(c.history()->playHistory().items.front().path, files[3].path());
}
