// Escape exits: the exit table's texts and one Escape leaving exactly one state, in the fixed order.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/ScanControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Checks how Escape peels the player's states away: each call leaves one state and returns it, or
// returns nothing when none is left. The fixture opens one file and reports it as loaded and
// playing, and the tests then enter states alone or piled up and press Escape until nothing
// remains. The order of leaving is a fixed ranking of its own, neither the order of entering nor
// that of the exit table. The last test uses the same fixture for the timed hiding of the
// controls.
struct Playing {
    Harness h;
    std::vector<Url> files;
    explicit Playing(const std::string& name = "song.flac") {
        files.push_back(h.file(name));
        h.make();
        openAndWait(*h.controller, files, true);
        h.engine->doubles["duration"] = 300;
        h.send(fileLoaded(files[0].path()));
        h.send(flagProperty("pause", false));
    }
    PlayerController& c() { return *h.controller; }
};

} // namespace

TEST(ExitStateTable, RawValuesRoundTripInDeclarationOrder) {
    const std::vector<std::string> raw{"coverViewer", "videoStage",  "lifted",         "paramCard",
                                       "shortcuts",   "scrubbing",   "scanning",       "fullScreen",
                                       "mini",        "equalizerTab", "playlistTab",   "asr",
                                       "abLoop",      "speedPitch",  "auxWindow",      "playHistory",
                                       "playlistBrowse", "playlistRename", "themeReorder", "properties",
                                       "tagEditor",   "autoEqBrand"};
    ASSERT_EQ(exitStateTable.size(), raw.size());
    std::set<std::string_view> names;
    for (size_t i = 0; i < raw.size(); ++i) {
        const ExitState state = exitStateTable[i].state;
        // The table is read by position, so each row must stand at the number of its own state. A
        // row put in without the matching enumerator, or the reverse, would shift every later one.
        EXPECT_EQ(static_cast<size_t>(state), i);
        EXPECT_EQ(toString(state), raw[i]);
        EXPECT_EQ(fromString<ExitState>(raw[i]), state);
        EXPECT_FALSE(name(state).empty());
        EXPECT_FALSE(enter(state).empty());
        EXPECT_FALSE(exits(state).empty());
        // Names are gathered in a set, where two equal ones collapse into one. The size check
        // after the loop therefore catches a name used twice.
        names.insert(name(state));
    }
    EXPECT_EQ(names.size(), raw.size()) << "every state has its own name";
    // The lookup is exact: a capital first letter or an empty text gives no state.
    EXPECT_EQ(fromString<ExitState>("CoverViewer"), std::nullopt);
    EXPECT_EQ(fromString<ExitState>(""), std::nullopt);
    EXPECT_EQ(name(ExitState::scanning), "长按快进 / 快退");
    EXPECT_EQ(exits(ExitState::scrubbing), "松手（跳到新位置）；Esc（放弃，回到原位置）");
    EXPECT_EQ(name(ExitState::abLoop), "区间循环（A-B）");
    // The open card's name lists the card table's cards.
    EXPECT_EQ(name(ExitState::paramCard), "参数卡片（区间循环 / 变速变调 / 字幕搜索 / 耳机校正）");
}

// Every state that exists is entered at once; each Escape must leave the next one in the order.
TEST(ControllerEscape, PeelsTheStatesOffOneByOneInTheFixedOrder) {
    Playing p;
    auto& c = p.c();
    c.loop()->setLoopRange(10, 20, true);
    // Full screen first: for a song it returns to the Now Playing tab (and its viewer, which needs a
    // view this test has not, closes at once).
    c.window()->setWindowFullScreen(true);
    // The tab is changed after entering full screen, because entering it goes to the Now Playing
    // tab and would undo an earlier choice.
    c.window()->setTab(MainTab::equalizer);
    c.window()->setLifted(true);
    c.scan()->arrowKeyDown(1, false);
    // A first key press does not scan yet. The repeat after 0.3 s, passed as true, is what turns
    // the held key into a scan.
    p.h.clock.advance(0.3);
    c.scan()->arrowKeyDown(1, true);
    ASSERT_EQ(c.scan()->scanDirection(), 1);
    // Scrubbing begins while the scan still runs, so both states exist together and their order
    // can be seen.
    c.transport()->beginScrub();
    c.cards()->cardFlag(ParamCard::loop, true);

    QSignalSpy fullScreen(c.window(), &WindowControl::fullScreenToggleRequested);
    // This differs from the order above: the card was opened last and goes first, but the lift,
    // entered before the scan and the scrub, goes after them.
    const std::vector<ExitState> order{ExitState::paramCard, ExitState::scrubbing,  ExitState::scanning,
                                       ExitState::lifted,    ExitState::fullScreen, ExitState::equalizerTab,
                                       ExitState::abLoop};
    for (ExitState expected : order) {
        auto left = c.escapeOnce();
        ASSERT_TRUE(left.has_value()) << "expected " << toString(expected);
        EXPECT_EQ(*left, expected) << "got " << toString(*left);
        if (expected == ExitState::fullScreen) {
            EXPECT_EQ(fullScreen.count(), 1);
            // Escape only asks for the change and the window carries it out. Without this answer
            // the player would still count as full screen, and the next Escape would not get to
            // the tab.
            c.window()->setWindowFullScreen(false); // the window answers
        }
    }
    // With everything left, Escape reports nothing, which lets a caller tell an unused key press
    // from a used one.
    EXPECT_EQ(c.escapeOnce(), std::nullopt);
    EXPECT_FALSE(c.cards()->activeCard());
    EXPECT_FALSE(c.transport()->isScrubbing());
    EXPECT_EQ(c.scan()->scanDirection(), 0);
    EXPECT_FALSE(c.window()->isLifted());
    EXPECT_EQ(c.window()->tab(), MainTab::nowPlaying);
    EXPECT_FALSE(c.loop()->abA() || c.loop()->abB());
}

// One state at a time: what Escape leaves and what it changes.
TEST(ControllerEscape, EachStateAloneIsLeftByOneEscape) {
    struct Case {
        ExitState state;
        std::function<void(PlayerController&, Harness&)> enter;
        // stillIn is asked before and after the Escape, so a case whose enter does nothing fails
        // at once and cannot pass by accident.
        std::function<bool(const PlayerController&)> stillIn;
    };
    const std::vector<Case> cases{
        {ExitState::paramCard, [](PlayerController& c, Harness&) { c.loop()->toggleLoopEditor(); },
         [](const PlayerController& c) { return c.cards()->activeCard().has_value(); }},
        {ExitState::scrubbing,
         [](PlayerController& c, Harness&) {
             c.transport()->beginScrub();
             c.transport()->scrub(120);
         },
         [](const PlayerController& c) { return c.transport()->isScrubbing(); }},
        {ExitState::scanning, [](PlayerController& c, Harness&) { c.scan()->beginScan(-1); },
         [](const PlayerController& c) { return c.scan()->scanDirection() != 0; }},
        {ExitState::lifted, [](PlayerController& c, Harness&) { c.window()->setLifted(true); },
         [](const PlayerController& c) { return c.window()->isLifted(); }},
        {ExitState::playlistTab, [](PlayerController& c, Harness&) { c.window()->setTab(MainTab::playlist); },
         [](const PlayerController& c) { return c.window()->tab() != MainTab::nowPlaying; }},
        {ExitState::abLoop, [](PlayerController& c, Harness&) { c.loop()->setLoopStart(5.0); },
         [](const PlayerController& c) { return c.loop()->abA().has_value(); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(toString(k.state)));
        // Every case gets a fresh player, so no state left by one case can be what the next Escape
        // finds.
        Playing p;
        k.enter(p.c(), p.h);
        ASSERT_TRUE(k.stillIn(p.c()));
        EXPECT_EQ(p.c().escapeOnce(), std::optional<ExitState>(k.state));
        EXPECT_FALSE(k.stillIn(p.c()));
        // The second Escape must find nothing. This shows that entering the state did not bring a
        // second one with it that Escape would also leave.
        EXPECT_EQ(p.c().escapeOnce(), std::nullopt);
    }
}

TEST(ControllerEscape, CancellingAScrubGoesBackWithoutSeeking) {
    Playing p;
    auto& c = p.c();
    c.transport()->seekTo(42);
    // The seek to 42 sends a command of its own. It is cleared so that the empty list at the end
    // speaks only for the scrub.
    p.h.engine->clearRecords();
    c.transport()->beginScrub();
    c.transport()->scrub(200);
    EXPECT_EQ(c.escapeOnce(), std::optional<ExitState>(ExitState::scrubbing));
    // The scrub had moved to 200, and giving it up returns to the 42 from before. The engine never
    // left that place, so no command is needed.
    EXPECT_DOUBLE_EQ(c.transport()->position(), 42);
    EXPECT_TRUE(p.h.engine->asyncCommands.empty()) << "no seek";
}

TEST(ControllerEscape, AVideoStageIsLeftOnTheNowPlayingTabOnly) {
    Playing p("clip.mp4");
    auto& c = p.c();
    ASSERT_TRUE(c.isVideo());
    ASSERT_TRUE(c.window()->videoStageOpen());
    c.window()->setTab(MainTab::equalizer);
    // The stage is still open here, but away from the Now Playing tab it is not what Escape
    // leaves. The tab goes first, and the next Escape reaches the stage.
    EXPECT_EQ(c.escapeOnce(), std::optional<ExitState>(ExitState::equalizerTab));
    p.h.engine->clearRecords();
    EXPECT_EQ(c.escapeOnce(), std::optional<ExitState>(ExitState::videoStage));
    EXPECT_TRUE(c.window()->videoStageDismissed());
    EXPECT_EQ(std::get<bool>(*p.h.engine->lastWrite("pause")), true) << "the playing video pauses";
    EXPECT_EQ(c.escapeOnce(), std::nullopt) << "a dismissed stage is not left again";
}

TEST(ControllerEscape, ExitLiftDropsOnlyALiftedCard) {
    Playing p;
    auto& c = p.c();
    QSignalSpy lifted(c.window(), &WindowControl::isLiftedChanged);
    // With nothing lifted the call must not even signal a change, so the spy counts before the
    // card is lifted.
    c.window()->exitLift();
    EXPECT_EQ(lifted.count(), 0);
    c.window()->setLifted(true);
    c.window()->exitLift();
    EXPECT_FALSE(c.window()->isLifted());
}

// The panels, editors and modes above the cards and tabs, each entered at once with everything
// below them: Escape leaves them top first, then the rest of the order.
TEST(ControllerEscape, PanelsAndEditorsComeFirstAndSpeedOrPitchLast) {
    Playing p;
    auto& c = p.c();
    const QString song = QString::fromStdString(p.files[0].path());
    // The smallest step off normal is enough: a single cent makes speed and pitch a state that
    // Escape leaves, and it is set back to 0 at the end.
    c.audio()->setPitch(0, 1, false); // one cent off
    // Only the start point is set. A loop that is half made counts as a state just as a full range
    // does.
    c.loop()->setLoopStart(5.0);
    c.window()->setTab(MainTab::playlist);
    // Creating a list also shows it and opens its name for editing, so this one call enters two
    // states, the rename and the browsing.
    const std::string list = c.library()->createPlaylist(std::vector<MediaItem>{});
    ASSERT_EQ(c.library()->renamingPlaylistID(), list);
    c.covers()->toggleProperties(song);
    c.history()->openPlayHistory();
    c.window()->toggleShortcutsHelp();
    c.loop()->toggleLoopEditor();
    c.theme()->beginThemeReorder();
    c.library()->openTagEditor(song);

    // The rename goes before the list it belongs to, and the list before the tab it is shown on.
    // What lies on top is closed first and never loses its ground.
    const std::vector<ExitState> order{
        ExitState::tagEditor,      ExitState::themeReorder, ExitState::paramCard,   ExitState::shortcuts,
        ExitState::playHistory,    ExitState::playlistRename, ExitState::properties, ExitState::playlistBrowse,
        ExitState::playlistTab,    ExitState::abLoop,       ExitState::speedPitch,
    };
    for (ExitState expected : order) {
        const auto left = c.escapeOnce();
        ASSERT_TRUE(left.has_value()) << "expected " << toString(expected);
        EXPECT_EQ(*left, expected) << "got " << toString(*left);
    }
    EXPECT_EQ(c.escapeOnce(), std::nullopt);
    EXPECT_FALSE(c.library()->tagEditorItemID());
    EXPECT_FALSE(c.theme()->isReorderingThemes());
    EXPECT_FALSE(c.window()->showShortcuts());
    EXPECT_FALSE(c.history()->showPlayHistory());
    EXPECT_FALSE(c.library()->renamingPlaylistID());
    // The list keeps the name it was created with, because leaving the rename drops the edit
    // without saving it.
    EXPECT_EQ(c.library()->library().lists.at(0).name, "歌单 1") << "Escape renames nothing";
    EXPECT_FALSE(c.covers()->flippedRowID());
    EXPECT_FALSE(c.library()->viewingPlaylistID());
    EXPECT_EQ(c.audio()->pitchCents(), 0);
}

TEST(ControllerEscape, AShownPlaylistOffThePlaylistTabIsLeftAlone) {
    Playing p;
    auto& c = p.c();
    const std::string list = c.library()->createPlaylist(std::vector<MediaItem>{});
    // Creating the list has opened the rename, which Escape would leave first. It is cancelled so
    // that only the shown list remains.
    c.library()->cancelRenamePlaylist();
    // The tab is Now Playing, so the list is not on screen. Escape would change something unseen,
    // and therefore finds nothing to leave.
    EXPECT_EQ(c.escapeOnce(), std::nullopt);
    EXPECT_EQ(c.library()->viewingPlaylistID(), list);
}

TEST(ControllerEscape, ATagEditorWhoseSaveRunsIsNamedButStaysOpen) {
    Playing p;
    auto& c = p.c();
    const std::string song = p.files[0].path();
    c.library()->openTagEditor(QString::fromStdString(song));
    TagEdit edit;
    edit.title = std::string("新的名字");
    c.library()->saveTags(song, edit);
    // Escape has to come while the save still runs, so the test stops here if the save is already
    // over.
    ASSERT_TRUE(c.library()->tagSaving());
    // The editor is reported although it stays open. The key press is used up by it and does not
    // fall through to a state below.
    EXPECT_EQ(c.escapeOnce(), std::optional<ExitState>(ExitState::tagEditor));
    EXPECT_EQ(c.library()->tagEditorItemID(), song);
    // The save ends through Qt events. Waiting for it here keeps the player and its files from
    // being destroyed in the middle of a save.
    while (c.library()->tagSaving()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// The controls hide 2.5 s after a video starts playing, even when the pointer never moves; audio and
// a paused video keep them.
TEST(ControllerChrome, AVideoThatStartsPlayingHidesTheControlsWithoutPointerActivity) {
    struct Case {
        const char* file;
        bool pausedAgain;
        bool hidden;
    };
    // The three cases change one thing at a time: a playing video hides the controls, while a song
    // or a video paused again keeps them.
    for (const Case& k : {Case{"clip.mp4", false, true}, Case{"song.flac", false, false},
                          Case{"clip.mp4", true, false}}) {
        SCOPED_TRACE(k.file + std::string(k.pausedAgain ? " paused" : " playing"));
        Playing p(k.file);
        ASSERT_TRUE(p.c().transport()->isPlaying());
        EXPECT_TRUE(p.c().window()->chromeVisible());
        if (k.pausedAgain) {
            p.h.send(flagProperty("pause", true));
        }
        // The limit of 2.5 s is checked from both sides: at 2.4 s the controls are still there in
        // every case, and 0.2 s later, at 2.6 s, only the playing video has hidden them.
        p.h.clock.advance(2.4);
        EXPECT_TRUE(p.c().window()->chromeVisible());
        p.h.clock.advance(0.2);
        EXPECT_EQ(p.c().window()->chromeVisible(), !k.hidden);
    }
}
