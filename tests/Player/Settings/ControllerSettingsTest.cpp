// The settings window's side of the controller: the properties its rows bind, the pickers' choices
// and text commands, the lyrics switch, clearing the online caches, the settings window request and
// the way to the shortcuts panel, and Escape over the panel.
#include "Support/ControllerHarness.h"

#include "Player/Settings/ChoiceSetting.h"
#include "Player/Settings/SettingChoice.h"
#include "PlayerCore/Media/RepeatMode.h"
#include "System/Prefs/PrefKeys.h"
#include "Player/Cards/CardControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Settings/SettingsControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace quarl;
using namespace quarl::testing;

namespace fs = std::filesystem;

// Most values are read through Qt's property system, by the same names the window uses. A renamed
// or unregistered property still compiles there and shows up only at run time, so this test is
// where such a break is noticed.
TEST(ControllerSettings, TheRowsPropertiesShowTheDefaults) {
    Harness h;
    auto& c = h.make();
    // Read by name, as the settings window binds them ("loop.loopSeamAlign": through a concern).
    auto read = [&](const char* name) {
        QObject* owner = &c;
        QString path = QString::fromUtf8(name);
        // Each round replaces owner with the object named by the first part of the path and drops
        // that part. "settings.startupModeChoice.selection" goes from the controller to settings,
        // then to startupModeChoice, and leaves "selection" to be read from that object. A part
        // that is missing or holds no QObject gives null and ends the loop.
        while (path.contains('.') && owner) {
            owner = owner->property(path.section('.', 0, 0).toUtf8().constData()).value<QObject*>();
            path = path.section('.', 1);
        }
        // A null owner yields an invalid QVariant, so a broken path fails the check below with its
        // name instead of crashing the test.
        const QVariant value = owner ? owner->property(path.toUtf8().constData()) : QVariant();
        EXPECT_TRUE(value.isValid()) << name << " is no property";
        return value;
    };
    EXPECT_EQ(read("settings.startupModeChoice.selection").toString(), "fresh");
    EXPECT_EQ(read("settings.closeActionChoice.selection").toString(), "quit");
    EXPECT_FALSE(read("window.isFloating").toBool());
    EXPECT_EQ(c.theme()->property("themeName").toString(), "system");
    EXPECT_EQ(c.theme()->property("themeOrderNames").toStringList().size(), 19);
    EXPECT_EQ(read("covers.coverPaletteColors").value<QList<QColor>>().size(), 5);
    // This is compared with the queue's own mode and not with a fixed name, so it checks that the
    // property mirrors the queue whatever the default is.
    EXPECT_EQ(read("repeatModeName").toString().toStdString(), toString(c.queue().repeatMode()));
    EXPECT_FALSE(read("shuffle").toBool());
    EXPECT_FALSE(read("audio.eqEnabled").toBool());
    EXPECT_TRUE(read("loop.loopSeamAlign").toBool());
    EXPECT_EQ(read("settings.seekStep").toDouble(), 15);
    EXPECT_EQ(read("settings.seekStepChoice.selection").toString(), "15");
    EXPECT_TRUE(read("covers.onlineCoversEnabled").toBool());
    EXPECT_FALSE(read("covers.iTunesCoversEnabled").toBool());
    EXPECT_FALSE(read("lyricsControl.lyricsEnabled").toBool());
}

// The lists are compared whole, so a changed title or order fails as much as a missing choice.
TEST(ControllerSettings, PickerChoicesAreThePreferenceRowsChoices) {
    Harness h;
    auto& c = h.make();
    // Read by name, as the settings window binds them.
    const auto options = [&](const char* name) {
        std::vector<std::pair<QString, QString>> pairs;
        const auto* setting = c.settings()->property(name).value<ChoiceSetting*>();
        // ASSERT_NE cannot be used here, because it returns without a value and this lambda
        // returns one. The loop therefore guards against null itself and yields an empty list,
        // which then fails the comparison.
        EXPECT_NE(setting, nullptr) << name << " is no setting";
        for (const SettingChoice& option : setting ? setting->property("options").value<QList<SettingChoice>>()
                                                   : QList<SettingChoice>()) {
            pairs.emplace_back(option.value, option.title);
        }
        return pairs;
    };
    using Options = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(options("startupModeChoice"), (Options{{"fresh", "全新空白"}, {"resume", "延续上次"}}));
    EXPECT_EQ(options("closeActionChoice"), (Options{{"minimize", "最小化"}, {"quit", "彻底退出"}}));
    EXPECT_EQ(options("seekStepChoice"), (Options{{"5", "5 秒"}, {"10", "10 秒"}, {"15", "15 秒"}, {"30", "30 秒"}}));
}

TEST(ControllerSettings, TextCommandsSetTheNamedChoiceAndIgnoreOtherTexts) {
    Harness h;
    auto& c = h.make();
    const auto choice = [&](const char* name) { return c.settings()->property(name).value<ChoiceSetting*>(); };
    ChoiceSetting* startupMode = choice("startupModeChoice");
    ChoiceSetting* closeAction = choice("closeActionChoice");
    ASSERT_NE(startupMode, nullptr);
    ASSERT_NE(closeAction, nullptr);
    // The spy sits on the settings concern and not on the ChoiceSetting, so it shows that a choice
    // made on the setting is passed on by its owner.
    QSignalSpy startup(c.settings(), &SettingsControl::startupModeChanged);
    startupMode->choose("resume");
    EXPECT_EQ(c.settings()->startupMode(), StartupMode::resume);
    EXPECT_EQ(startup.count(), 1);
    startupMode->choose("resume");
    EXPECT_EQ(startup.count(), 1) << "an equal value notifies nobody";
    // The key is spelled out instead of taken from prefkeys, which pins the name under which the
    // value is kept.
    EXPECT_EQ(h.prefs.writeCount("startupMode"), 2) << "but is stored each time";
    for (const char* text : {"Resume", "fresh ", "", "quit"}) {
        startupMode->choose(text);
        EXPECT_EQ(c.settings()->startupMode(), StartupMode::resume) << text;
    }
    EXPECT_EQ(h.prefs.writeCount("startupMode"), 2);

    closeAction->choose("minimize");
    EXPECT_EQ(c.settings()->closeAction(), WindowCloseAction::minimize);
    EXPECT_EQ(closeAction->property("selection").toString(), "minimize");
    EXPECT_EQ(h.prefs.text("windowCloseAction"), std::optional<std::string>("minimize"));
    // "close" is not a choice of this row, whose values are minimize and quit, so the earlier
    // choice stands.
    closeAction->choose("close");
    EXPECT_EQ(c.settings()->closeAction(), WindowCloseAction::minimize);
}

TEST(ControllerSettings, TheRepeatCommandSetsTheNamedModeAndIgnoresOtherTexts) {
    Harness h;
    auto& c = h.make();
    // The mode is picked to differ from the present one, so the first command has to change
    // something. It is never one, so choosing "one" afterwards is a change too.
    const RepeatMode other = c.queue().repeatMode() == RepeatMode::off ? RepeatMode::all : RepeatMode::off;
    c.transport()->chooseRepeatMode(QString::fromUtf8(toString(other).data()));
    EXPECT_EQ(c.queue().repeatMode(), other);
    ASSERT_TRUE(c.hud()->message().has_value()) << "it goes through setRepeat, which speaks";
    // The id tells one message from the next: a different id after the second command proves that
    // it spoke again.
    const auto first = c.hud()->message()->id;
    c.transport()->chooseRepeatMode("one");
    EXPECT_EQ(c.queue().repeatMode(), RepeatMode::one);
    EXPECT_NE(c.hud()->message()->id, first);
    c.transport()->chooseRepeatMode("sometimes");
    // Names are matched by exact case, so "One" is as unknown as "sometimes".
    c.transport()->chooseRepeatMode("One");
    EXPECT_EQ(c.queue().repeatMode(), RepeatMode::one) << "a text that names no mode is ignored";
}

TEST(ControllerSettings, LyricsSwitchStoresItsPreferenceAndSpeaksOnlyWhenNotQuiet) {
    Harness h;
    auto& c = h.make();
    QSignalSpy changed(c.lyricsControl(), &LyricsControl::lyricsEnabledChanged);
    EXPECT_FALSE(c.lyricsControl()->lyricsEnabled());

    // The second argument is quiet. It silences the HUD message only; the preference is stored and
    // the signal sent all the same.
    c.lyricsControl()->setLyricsEnabled(true, true);
    EXPECT_TRUE(c.lyricsControl()->lyricsEnabled());
    EXPECT_EQ(h.prefs.flag(prefkeys::lyricsAutoSearch.name), std::optional<bool>(true));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(c.hud()->message().has_value()) << "quiet: no HUD";

    c.lyricsControl()->setLyricsEnabled(true, true);
    EXPECT_EQ(changed.count(), 1) << "the same value notifies nobody";

    // Switched off without quiet, the lyrics switch both stores false and tells it on the HUD.
    c.lyricsControl()->setLyricsEnabled(false, false);
    EXPECT_EQ(h.prefs.flag(prefkeys::lyricsAutoSearch.name), std::optional<bool>(false));
    ASSERT_TRUE(c.hud()->message().has_value());
    EXPECT_EQ(c.hud()->message()->symbol, "quote.bubble");
    EXPECT_EQ(c.hud()->message()->text, "歌词：关");
    c.lyricsControl()->setLyricsEnabled(true, false);
    EXPECT_EQ(c.hud()->message()->text, "歌词：开（找不到就不显示）");

    // A new controller reads the stored switch.
    h.controller.reset();
    // The preferences belong to the harness and outlive the controller that was reset, so the new
    // one starts from the true stored last.
    EXPECT_TRUE(h.make().lyricsControl()->lyricsEnabled());
}

TEST(ControllerSettings, ClearingTheOnlineCachesEmptiesBothFoldersAndTheRecords) {
    Harness h;
    auto& c = h.make();
    const fs::path covers = c.covers()->coverService().cache().folder();
    // The lyrics cache is the sibling of the covers folder, so both share a parent, where keep.txt
    // is put below.
    const fs::path lyrics = covers.parent_path() / "lyrics";
    // The nested folder makes sure that clearing goes below the top level: is_empty counts
    // directories as well as files.
    fs::create_directories(lyrics / "nested");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the caches are cleared.
    std::ofstream(covers / "0123456789abcdef.jpg") << "jpeg";
    std::ofstream(covers / "0123456789abcdef.json") << "{}";
    std::ofstream(covers / "fedcba9876543210.none");
    std::ofstream(lyrics / "0123456789abcdef.lrc") << "[00:01.00]la";
    std::ofstream(lyrics / "nested" / "old.lrc") << "x";
    // Files beside the cache folders are not the caches'.
    std::ofstream(covers.parent_path() / "keep.txt") << "mine";
    c.covers()->seedLookupRecord("/music/a.mp3", "none");
    c.covers()->recordOnlineCover("/music/b.mp3", CoverFound{});
    // The spy is made after the records are seeded, so it counts only what clearing announces: one
    // signal, however many files and records go.
    QSignalSpy info(c.covers(), &CoverControl::coverInfoChanged);

    c.covers()->clearOnlineCache();

    // is_empty throws for a path that does not exist, so these checks also require that both
    // folders are still there after clearing.
    EXPECT_TRUE(fs::is_empty(covers));
    EXPECT_TRUE(fs::is_empty(lyrics));
    EXPECT_TRUE(fs::exists(covers.parent_path() / "keep.txt"));
    // The records in memory must go together with the files, or the controller would still hold
    // lookups and covers for a cache that is gone.
    EXPECT_TRUE(c.covers()->triedLookups().empty());
    EXPECT_TRUE(c.covers()->lookupOutcomes().empty());
    EXPECT_TRUE(c.covers()->onlineCovers().empty());
    EXPECT_EQ(info.count(), 1);
    ASSERT_TRUE(c.hud()->message().has_value());
    EXPECT_EQ(c.hud()->message()->symbol, "trash");
    EXPECT_EQ(c.hud()->message()->text, "已清除缓存");
}

TEST(ControllerSettings, ClearingWithoutCacheFoldersStillReports) {
    Harness h;
    auto& c = h.make();
    const fs::path covers = c.covers()->coverService().cache().folder();
    // With the covers folder removed and the lyrics folder not yet created, clearing finds
    // neither. It must still drop the records and report as usual.
    fs::remove_all(covers);
    ASSERT_FALSE(fs::exists(covers.parent_path() / "lyrics"));
    c.covers()->seedLookupRecord("/music/a.mp3", "none");
    c.covers()->clearOnlineCache();
    EXPECT_TRUE(c.covers()->triedLookups().empty());
    ASSERT_TRUE(c.hud()->message().has_value());
    EXPECT_EQ(c.hud()->message()->text, "已清除缓存");
}

TEST(ControllerSettings, OpeningTheSettingsAsksTheApplication) {
    Harness h;
    auto& c = h.make();
    // The controller only sends the request; opening a window is left to whoever listens, so the
    // signal is all there is to check.
    QSignalSpy requested(&c, &PlayerController::settingsWindowRequested);
    c.openSettings();
    EXPECT_EQ(requested.count(), 1);
}

TEST(ControllerSettings, ShortcutsFromTheSettingsOpenThePanelAndLeaveAnOpenOneOpen) {
    Harness h;
    auto& c = h.make();
    // The two spies separate the effects of one call: the main window is asked forward on each
    // call, while the panel signal comes only when the panel's state changes.
    QSignalSpy front(&c, &PlayerController::mainWindowFrontRequested);
    QSignalSpy panel(c.window(), &WindowControl::showShortcutsChanged);

    c.showShortcutsInMainWindow();
    EXPECT_TRUE(c.window()->showShortcuts());
    EXPECT_EQ(front.count(), 1);
    EXPECT_EQ(panel.count(), 1);

    // A toggle would close the panel here. The second call leaves it open, so the panel count
    // stays at 1 while the front count reaches 2.
    c.showShortcutsInMainWindow();
    EXPECT_TRUE(c.window()->showShortcuts()) << "an open panel stays open";
    EXPECT_EQ(front.count(), 2) << "the main window still comes forward";
    EXPECT_EQ(panel.count(), 1);
}

TEST(ControllerSettings, EscapeClosesAnOpenCardBeforeTheShortcutsPanel) {
    Harness h;
    auto& c = h.make();
    // Panel and card are both open before the first Escape, so the order of closing can be seen.
    c.window()->toggleShortcutsHelp();
    c.cards()->cardFlag(ParamCard::loop, true);
    // Each call closes one layer and returns which one it was: first the card, with the panel
    // still showing, then the panel. With nothing left to close it returns nullopt.
    EXPECT_EQ(c.escapeOnce(), std::optional<ExitState>(ExitState::paramCard));
    EXPECT_TRUE(c.window()->showShortcuts());
    EXPECT_EQ(c.escapeOnce(), std::optional<ExitState>(ExitState::shortcuts));
    EXPECT_FALSE(c.window()->showShortcuts());
    EXPECT_EQ(c.escapeOnce(), std::nullopt);
}
