// The settings window's commands on the controller: the lyrics switch, clearing the online caches,
// the settings window request and the way to the shortcuts panel, and Escape over the panel.
#include "Support/ControllerHarness.h"

#include "System/Prefs/PrefKeys.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace quarl;
using namespace quarl::testing;

namespace fs = std::filesystem;

// The second argument is the quiet flag: true stores the value and signals without a HUD message,
// false posts one as well. A fresh harness starts with the switch off, so the first call is a real
// change.
TEST(ControllerSettings, LyricsSwitchStoresItsPreferenceAndSpeaksOnlyWhenNotQuiet) {
    Harness h;
    auto& c = h.make();
    QSignalSpy changed(&c, &PlayerController::lyricsEnabledChanged);
    EXPECT_FALSE(c.lyricsEnabled());

    c.setLyricsEnabled(true, true);
    EXPECT_TRUE(c.lyricsEnabled());
    // The stored flag is an optional, so this tells a stored true apart from a preference that was
    // not written at all.
    EXPECT_EQ(h.prefs.flag(prefkeys::lyricsAutoSearch.name), std::optional<bool>(true));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(c.hud()->message().has_value()) << "quiet: no HUD";

    c.setLyricsEnabled(true, true);
    EXPECT_EQ(changed.count(), 1) << "the same value notifies nobody";

    c.setLyricsEnabled(false, false);
    EXPECT_EQ(h.prefs.flag(prefkeys::lyricsAutoSearch.name), std::optional<bool>(false));
    ASSERT_TRUE(c.hud()->message().has_value());
    EXPECT_EQ(c.hud()->message()->symbol, "quote.bubble");
    EXPECT_EQ(c.hud()->message()->text, "歌词：关");
    c.setLyricsEnabled(true, false);
    EXPECT_EQ(c.hud()->message()->text, "歌词：开（找不到就不显示）");

    // A new controller reads the stored switch.
    h.controller.reset();
    // The reset destroyed `c`, so the new controller is reached through the return value of
    // make(). The preferences belong to the harness and outlast the controller, which is why the
    // last stored value, true, comes back.
    EXPECT_TRUE(h.make().lyricsEnabled());
}

TEST(ControllerSettings, ClearingTheOnlineCachesEmptiesBothFoldersAndTheRecords) {
    Harness h;
    auto& c = h.make();
    const fs::path covers = c.coverService().cache().folder();
    const fs::path lyrics = covers.parent_path() / "lyrics";
    // The nested folder shows that clearing goes down the tree instead of removing just the files
    // at the top.
    fs::create_directories(lyrics / "nested");
    // Each stream is a temporary that closes at the end of its statement, so the files are on disk
    // before the clearing runs.
    std::ofstream(covers / "0123456789abcdef.jpg") << "jpeg";
    std::ofstream(covers / "0123456789abcdef.json") << "{}";
    std::ofstream(covers / "fedcba9876543210.none");
    std::ofstream(lyrics / "0123456789abcdef.lrc") << "[00:01.00]la";
    std::ofstream(lyrics / "nested" / "old.lrc") << "x";
    // Files beside the cache folders are not the caches'.
    std::ofstream(covers.parent_path() / "keep.txt") << "mine";
    // The records are filled by hand, so the test needs no lookup and no server.
    c.covers().tried.insert("/music/a.mp3");
    c.covers().outcome["/music/a.mp3"] = "none";
    c.covers().info["/music/b.mp3"] = CoverFound{};
    QSignalSpy info(&c, &PlayerController::coverInfoChanged);

    c.clearOnlineCache();

    // fs::is_empty throws on a missing path, so these two checks also require the folders
    // themselves to survive the clearing.
    EXPECT_TRUE(fs::is_empty(covers));
    EXPECT_TRUE(fs::is_empty(lyrics));
    EXPECT_TRUE(fs::exists(covers.parent_path() / "keep.txt"));
    EXPECT_TRUE(c.covers().tried.empty());
    EXPECT_TRUE(c.covers().outcome.empty());
    EXPECT_TRUE(c.covers().info.empty());
    EXPECT_EQ(info.count(), 1);
    ASSERT_TRUE(c.hud()->message().has_value());
    EXPECT_EQ(c.hud()->message()->symbol, "trash");
    EXPECT_EQ(c.hud()->message()->text, "已清除缓存");
}

TEST(ControllerSettings, ClearingWithoutCacheFoldersStillReports) {
    Harness h;
    auto& c = h.make();
    const fs::path covers = c.coverService().cache().folder();
    fs::remove_all(covers);
    // Neither folder exists from here on: clearing has to tolerate that and still empty the
    // records in memory.
    ASSERT_FALSE(fs::exists(covers.parent_path() / "lyrics"));
    c.covers().tried.insert("/music/a.mp3");
    c.clearOnlineCache();
    EXPECT_TRUE(c.covers().tried.empty());
    ASSERT_TRUE(c.hud()->message().has_value());
    EXPECT_EQ(c.hud()->message()->text, "已清除缓存");
}

TEST(ControllerSettings, OpeningTheSettingsAsksTheApplication) {
    Harness h;
    auto& c = h.make();
    QSignalSpy requested(&c, &PlayerController::settingsWindowRequested);
    c.openSettings();
    EXPECT_EQ(requested.count(), 1);
}

TEST(ControllerSettings, ShortcutsFromTheSettingsOpenThePanelAndLeaveAnOpenOneOpen) {
    Harness h;
    auto& c = h.make();
    QSignalSpy front(&c, &PlayerController::mainWindowFrontRequested);
    QSignalSpy panel(&c, &PlayerController::showShortcutsChanged);

    c.showShortcutsInMainWindow();
    EXPECT_TRUE(c.showShortcuts());
    EXPECT_EQ(front.count(), 1);
    EXPECT_EQ(panel.count(), 1);

    c.showShortcutsInMainWindow();
    EXPECT_TRUE(c.showShortcuts()) << "an open panel stays open";
    EXPECT_EQ(front.count(), 2) << "the main window still comes forward";
    // The first call moved the panel from closed to open; the second changes nothing, so the count
    // stays at 1. A plain toggle would have closed the panel and counted 2.
    EXPECT_EQ(panel.count(), 1);
}

TEST(ControllerSettings, EscapeClosesAnOpenCardBeforeTheShortcutsPanel) {
    Harness h;
    auto& c = h.make();
    c.toggleShortcutsHelp();
    c.cardFlag(ParamCard::loop, true);
    // escapeOnce leaves one layer per call and returns which one it left. With the panel and the
    // loop card both open, the calls give paramCard, then shortcuts, then nullopt once nothing is
    // left.
    EXPECT_EQ(c.escapeOnce(), std::optional<ExitState>(ExitState::paramCard));
    EXPECT_TRUE(c.showShortcuts());
    EXPECT_EQ(c.escapeOnce(), std::optional<ExitState>(ExitState::shortcuts));
    EXPECT_FALSE(c.showShortcuts());
    EXPECT_EQ(c.escapeOnce(), std::nullopt);
}
