// Every row of the key table pressed with real keys (xdotool) in the real main window under
// openbox, in every place the row names: the main window's pages, a film on its stage, the pinned
// mini player, the open cover viewer and a focused text field. Each press must run the row's
// command, read back from the controller (or from what the command asks of the desktop: a panel,
// a window, the clipboard). The arrows are also held: the hold scans until the key comes up.
#include "Support/MenuServicesFixture.h"
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"

#include "App/KeyMonitor.h"
#include "Menus/ActionTable.h"
#include "Menus/KeyTable.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Settings/SettingsControl.h"
#include "Player/Transport/ScanControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

using namespace quarl;
using namespace quarl::testing;

namespace {

// The key of a row as xdotool names it ("ctrl+alt+bracketleft"), read from the text the menus
// and tooltips show for it ("Ctrl+Alt+["): the test presses the key a user is told.
QString xdotoolKeys(const KeyBinding& row) {
    static const std::map<QString, const char*> names = {
        {QStringLiteral("Ctrl"), "ctrl"},   {QStringLiteral("Alt"), "alt"},
        {QStringLiteral("Shift"), "shift"}, {QStringLiteral("Meta"), "super"},
        {QStringLiteral("Space"), "space"}, {QStringLiteral("Backspace"), "BackSpace"},
        {QStringLiteral("Esc"), "Escape"},  {QStringLiteral("."), "period"},
        {QStringLiteral(","), "comma"},     {QStringLiteral("/"), "slash"},
        {QStringLiteral("\\"), "backslash"}, {QStringLiteral("["), "bracketleft"},
        {QStringLiteral("]"), "bracketright"}, {QStringLiteral("="), "equal"},
        {QStringLiteral("-"), "minus"},
    };
    QStringList keys;
    const QString text = QString::fromStdString(shortcutText(row.key, row.mods));
    // "Ctrl++" has no row; a split on "+" keeps every other key whole.
    for (const QString& part : text.split(QLatin1Char('+'))) {
        const auto name = names.find(part);
        keys << (name != names.end() ? QString::fromLatin1(name->second) : part.length() == 1 ? part.toLower() : part);
    }
    return keys.join(QLatin1Char('+'));
}

const char* placeName(KeyPlace place) {
    switch (place) {
    case KeyPlace::main: return "main window";
    case KeyPlace::video: return "film on its stage";
    case KeyPlace::mini: return "mini player";
    case KeyPlace::viewer: return "cover viewer";
    case KeyPlace::fields: return "text field";
    }
    return "?";
}

// The queue every place starts from: a film between songs, so the carousel can step both ways
// and the transport can go back and on.
constexpr const char* mediaNames[] = {"one.flac", "two.flac", "film.mkv", "four.flac"};
constexpr int songIndex = 1;
constexpr int filmIndex = 2;

// The main window with the key monitor over a queue of songs and a film, settled into one place
// before each key.
struct KeyWindow : MainWindowStage {
    KeyPlace place;
    std::vector<Url> files;
    QSignalSpy settingsAsked;
    QSignalSpy revealAsked;
    QSignalSpy subtitlePanelAsked;
    QSignalSpy openPanelAsked;
    bool focused = false;

    explicit KeyWindow(KeyPlace where)
        : MainWindowStage(QPoint(40, 40)), place(where),
          settingsAsked(player, &PlayerController::settingsWindowRequested),
          revealAsked(player, &PlayerController::revealRequested),
          subtitlePanelAsked(player->queueing(), &QueueControl::subtitlePanelRequested),
          openPanelAsked(player->queueing(), &QueueControl::openPanelRequested) {
        if (!window) {
            return;
        }
        window->resize(1280, 760);
        (new KeyMonitor(*player, quarl::testing::shortcuts(*player), player))->install();
        for (const char* name : mediaNames) {
            files.push_back(h.file(name));
        }
        refill();
        xdotool({QStringLiteral("windowactivate"), QString::number(window->winId())});
        focused = waitFor([&] { return QGuiApplication::focusWindow() == window; });
    }

    int wantedIndex() const { return place == KeyPlace::video ? filmIndex : songIndex; }

    // The queue as it starts, the place's item loaded, paused at 100 s of 200.
    void refill() {
        if (player->queue().items().size() != files.size()) {
            player->queueing()->clearQueue(false);
            openAndWait(*player, files, false);
        }
        load(wantedIndex());
    }
    void load(int index) {
        player->transport()->play(index, std::nullopt);
        h.engine->doubles["duration"] = 200;
        h.send(fileLoaded(files[static_cast<size_t>(index)].path()));
        h.send(property("duration", 200.0));
        h.send(property("time-pos", 100.0));
        h.send(flagProperty("pause", true));
    }

    // Drives the controller's frames and clock until `done` holds.
    template <typename Done> bool framesUntil(Done done, int limitMs = 120000) {
        return waitFor(
            [&] {
                h.clock.advance(1.0 / 30);
                h.frames.frame(1.0 / 30, h.clock.now());
                return done();
            },
            limitMs);
    }

    QQuickItem* renameField() const { return shownItem(window->contentItem(), QStringLiteral("renameField")); }

    // Puts the window back where the place's keys are tried: no layer left open by the key
    // before, the place's item loaded, the place itself entered and the keyboard focus on it.
    ::testing::AssertionResult settle() {
        PlayerController& p = *player;
        WindowControl& win = *p.window();
        if (p.viewer()->isOpen() && place != KeyPlace::viewer) {
            if (!p.viewer()->closing()) {
                p.viewer()->toggleCoverViewer();
            }
            if (!framesUntil([&] { return !p.viewer()->isOpen(); })) {
                return ::testing::AssertionFailure() << "the cover viewer did not close";
            }
        }
        if (p.cards()->activeCard()) {
            p.cards()->closeCard();
        }
        if (win.showShortcuts()) {
            win.toggleShortcutsHelp();
        }
        if (win.isLifted()) {
            win.exitLift();
        }
        if (win.windowIsFullScreen()) {
            win.toggleFullScreen();
            if (!waitFor([&] { return !win.windowIsFullScreen(); })) {
                return ::testing::AssertionFailure() << "the window stayed full screen";
            }
        }
        if (win.isFloating()) {
            win.toggleFloating();
        }
        if (win.isPinnedMini() != (place == KeyPlace::mini)) {
            win.togglePinnedMini();
            h.clock.advance(0.5);
        }
        if (p.queue().items().size() != files.size() || p.queue().currentIndex() != std::optional(wantedIndex())) {
            refill();
        }
        p.transport()->setSpeed(1.0, false);
        p.audio()->setPitch(0, 0, false);
        p.loop()->clearABLoop();
        // Paused at 100 s, so the clock going on moves nothing but what a key asks.
        h.send(flagProperty("pause", true));
        h.send(property("time-pos", 100.0));
        if (p.transport()->isPlaying() || p.transport()->position() != 100.0) {
            return ::testing::AssertionFailure() << "the item did not stay paused at 100 s";
        }
        // A song's cover is made on worker threads; the viewer opens only on a made one.
        if (!p.isVideo() && !framesUntil([&] { return p.covers()->store().peek(p.current()->id()) != nullptr; })) {
            return ::testing::AssertionFailure() << "the song's cover was never made";
        }
        if (place == KeyPlace::video) {
            win.selectTab(MainTab::nowPlaying);
            if (win.videoStageDismissed()) {
                win.enterVideoStage();
            }
        } else if (place == KeyPlace::fields) {
            win.selectTab(MainTab::playlist);
            if (!p.library()->renamingPlaylistID()) {
                p.library()->createPlaylist(std::vector<MediaItem>{});
            }
        } else {
            win.selectTab(MainTab::nowPlaying);
        }
        if (place == KeyPlace::viewer && (!p.viewer()->isOpen() || p.viewer()->closing())) {
            if (!framesUntil([&] { return !p.viewer()->isOpen(); })) {
                return ::testing::AssertionFailure() << "the cover viewer did not finish closing";
            }
            p.viewer()->toggleCoverViewer();
            if (!waitFor([&] { return p.viewer()->isOpen() && !p.viewer()->closing(); })) {
                return ::testing::AssertionFailure() << "the cover viewer did not open";
            }
        }
        if (QGuiApplication::focusWindow() != window) {
            xdotool({QStringLiteral("windowactivate"), QString::number(window->winId())});
            if (!waitFor([&] { return QGuiApplication::focusWindow() == window; })) {
                return ::testing::AssertionFailure() << "the window lost the keyboard";
            }
        }
        if (place == KeyPlace::fields) {
            QQuickItem* field = nullptr;
            if (!waitFor([&] { return (field = renameField()) != nullptr && field->hasActiveFocus(); })) {
                return ::testing::AssertionFailure() << "no playlist name field has the focus";
            }
        }
        return ::testing::AssertionSuccess();
    }
};

// What a test needs loaded for a command to have something to act on.
enum class Needs { any, song, film };

// A command's case: what it needs, how the window is readied for it, and what it changes. The key
// has run the command when `probe` reads differently after it.
struct CommandCase {
    Needs needs = Needs::any;
    std::function<void(KeyWindow&)> prepare;
    std::function<std::string(KeyWindow&)> probe;
};

std::string number(double value) {
    return std::to_string(value);
}

// How many of a record the fakes keep (the engine's writes and commands, the panels and prompts
// asked, the signals caught) match, as a probe's reading.
template <typename Records, typename Match> std::string countOf(const Records& records, Match match) {
    return std::to_string(std::count_if(records.begin(), records.end(), match));
}
std::string writesOf(const KeyWindow& w, const std::string& name) {
    return countOf(w.h.engine->writes, [&](const auto& write) { return write.first == name; });
}
std::string seeksTo(const KeyWindow& w, double target) {
    return countOf(w.h.engine->asyncCommands, [&](const auto& args) {
        return args.size() > 1 && args[0] == "seek" && std::stod(args[1]) == target;
    });
}
// The open panels for media the controller asked the application for (folders or files).
std::string mediaPanelsOf(const KeyWindow& w, bool folders) {
    return countOf(w.openPanelAsked, [&](const QList<QVariant>& asked) { return asked.at(0).toBool() == folders; });
}
// The open panels the controller put up itself, by the button they name ("添加", "载入").
std::string panelsOf(const KeyWindow& w, bool folders, const std::string& button) {
    return countOf(w.h.panels->opens, [&](const PanelPort::OpenRequest& request) {
        return request.folders == folders && request.button == button;
    });
}
std::string promptsOf(const KeyWindow& w, const std::string& key) {
    return countOf(w.h.panels->prompts, [&](const std::vector<std::string>& prompt) { return prompt.at(0) == key; });
}

// Every layer Escape may leave, read at once.
std::string layers(KeyWindow& w) {
    PlayerController& p = *w.player;
    return std::to_string(p.window()->showShortcuts()) + std::to_string(p.cards()->activeCard().has_value()) +
           std::to_string(p.window()->isPinnedMini()) + std::to_string(p.window()->windowIsFullScreen()) +
           std::to_string(p.library()->renamingPlaylistID().has_value()) + std::to_string(p.viewer()->isOpen());
}

std::string tab(KeyWindow& w) {
    return std::to_string(static_cast<int>(w.player->window()->tab()));
}

void openShortcutsUnlessALayerShows(KeyWindow& w) {
    if (w.place == KeyPlace::main || w.place == KeyPlace::video) {
        w.player->window()->toggleShortcutsHelp();
    }
}

const std::map<std::string, CommandCase>& commandCases() {
    static const std::map<std::string, CommandCase> cases = {
        {"playPause", {Needs::any, {}, [](KeyWindow& w) { return writesOf(w, "pause"); }}},
        {"seekBackward", {Needs::any, {}, [](KeyWindow& w) { return number(w.player->transport()->position()); }}},
        {"seekForward", {Needs::any, {}, [](KeyWindow& w) { return number(w.player->transport()->position()); }}},
        {"escape", {Needs::any, openShortcutsUnlessALayerShows, layers}},
        // Within its first seconds, so the key goes back a track rather than to the start.
        {"previous",
         {Needs::any, [](KeyWindow& w) { w.h.send(property("time-pos", 1.0)); },
          [](KeyWindow& w) { return std::to_string(*w.player->queue().currentIndex()); }}},
        {"next", {Needs::any, {}, [](KeyWindow& w) { return std::to_string(*w.player->queue().currentIndex()); }}},
        {"stop", {Needs::any, {}, [](KeyWindow& w) { return seeksTo(w, 0); }}},
        {"jumpToTime", {Needs::any, {}, [](KeyWindow& w) { return promptsOf(w, "jump"); }}},
        {"cycleRepeat",
         {Needs::any, {}, [](KeyWindow& w) { return std::to_string(int(w.player->queue().repeatMode())); }}},
        {"shuffle", {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->queue().shuffle()); }}},
        {"abLoop", {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->loop()->hasLoopA()); }}},
        {"loopStart", {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->loop()->hasLoopA()); }}},
        {"loopEnd",
         {Needs::any, [](KeyWindow& w) { w.player->loop()->setLoopStart(50.0); },
          [](KeyWindow& w) { return std::to_string(w.player->loop()->hasLoopB()); }}},
        {"findChorus",
         {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->loop()->analyzingSections()); }}},
        {"loopEditor", {Needs::any, {}, [](KeyWindow& w) { return w.player->cards()->activeCardName().toStdString(); }}},
        {"volumeUp", {Needs::any, {}, [](KeyWindow& w) { return number(w.player->transport()->volume()); }}},
        {"volumeDown", {Needs::any, {}, [](KeyWindow& w) { return number(w.player->transport()->volume()); }}},
        {"volumeUpStep", {Needs::any, {}, [](KeyWindow& w) { return number(w.player->transport()->volume()); }}},
        {"volumeDownStep", {Needs::any, {}, [](KeyWindow& w) { return number(w.player->transport()->volume()); }}},
        {"mute", {Needs::any, {}, [](KeyWindow& w) { return writesOf(w, "mute"); }}},
        {"equalizer", {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->audio()->eqEnabled()); }}},
        {"speedDown", {Needs::any, {}, [](KeyWindow& w) { return number(w.player->transport()->speed()); }}},
        {"speedUp", {Needs::any, {}, [](KeyWindow& w) { return number(w.player->transport()->speed()); }}},
        {"speedNormal",
         {Needs::any, [](KeyWindow& w) { w.player->transport()->setSpeed(1.25, false); },
          [](KeyWindow& w) { return number(w.player->transport()->speed()); }}},
        {"pitchUp", {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->audio()->pitchSemitones()); }}},
        {"pitchDown",
         {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->audio()->pitchSemitones()); }}},
        {"centsUp", {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->audio()->pitchCents()); }}},
        {"centsDown", {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->audio()->pitchCents()); }}},
        {"resetPitch",
         {Needs::any, [](KeyWindow& w) { w.player->audio()->setPitch(2, 0, false); },
          [](KeyWindow& w) { return std::to_string(w.player->audio()->pitchSemitones()); }}},
        {"resetSpeedPitch",
         {Needs::any,
          [](KeyWindow& w) {
              w.player->transport()->setSpeed(1.25, false);
              w.player->audio()->setPitch(0, 30, false);
          },
          [](KeyWindow& w) {
              return number(w.player->transport()->speed()) + "/" + std::to_string(w.player->audio()->pitchCents());
          }}},
        {"speedPanel", {Needs::any, {}, [](KeyWindow& w) { return w.player->cards()->activeCardName().toStdString(); }}},
        {"fullScreen",
         {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->window()->windowIsFullScreen()); }}},
        {"rotateRight", {Needs::film, {}, [](KeyWindow& w) { return std::to_string(w.player->window()->videoRotate()); }}},
        {"screenshot",
         {Needs::film, {}, [](KeyWindow& w) { return std::to_string(w.h.engine->screenshotFlags.size()); }}},
        {"loadSubtitle", {Needs::film, {}, [](KeyWindow& w) { return std::to_string(w.subtitlePanelAsked.count()); }}},
        {"openFile", {Needs::any, {}, [](KeyWindow& w) { return mediaPanelsOf(w, false); }}},
        {"openFolder", {Needs::any, {}, [](KeyWindow& w) { return mediaPanelsOf(w, true); }}},
        {"openURL", {Needs::any, {}, [](KeyWindow& w) { return promptsOf(w, "url"); }}},
        {"addSongs", {Needs::any, {}, [](KeyWindow& w) { return panelsOf(w, false, "添加"); }}},
        {"addFolder", {Needs::any, {}, [](KeyWindow& w) { return panelsOf(w, true, "添加"); }}},
        {"savePlaylist", {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.h.panels->saves.size()); }}},
        {"loadPlaylist", {Needs::any, {}, [](KeyWindow& w) { return panelsOf(w, false, "载入"); }}},
        {"locate", {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->queueing()->locateToken()); }}},
        {"removeCurrent",
         {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->queue().items().size()); }}},
        {"clearQueue", {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->queue().items().size()); }}},
        {"reveal", {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.revealAsked.count()); }}},
        {"copyInfo",
         {Needs::any, [](KeyWindow&) { QGuiApplication::clipboard()->setText(QStringLiteral("—")); },
          [](KeyWindow&) { return QGuiApplication::clipboard()->text().toStdString(); }}},
        {"tabNowPlaying",
         {Needs::any,
          [](KeyWindow& w) {
              if (w.player->window()->tab() == MainTab::nowPlaying) {
                  w.player->window()->selectTab(MainTab::equalizer);
              }
          },
          tab}},
        {"tabPlaylist", {Needs::any, {}, tab}},
        {"tabEqualizer", {Needs::any, {}, tab}},
        {"toggleEqualizerTab", {Needs::any, {}, tab}},
        {"togglePlaylistTab", {Needs::any, {}, tab}},
        {"miniWindow", {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->window()->isPinnedMini()); }}},
        {"coverViewer", {Needs::song, {}, [](KeyWindow& w) { return std::to_string(w.player->viewer()->isOpen()); }}},
        {"floating", {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->window()->isFloating()); }}},
        {"activateCard", {Needs::song, {}, [](KeyWindow& w) { return std::to_string(w.player->window()->isLifted()); }}},
        {"carouselPrevious",
         {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->carousel()->physics().target()); }}},
        {"carouselNext",
         {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->carousel()->physics().target()); }}},
        {"settings", {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.settingsAsked.count()); }}},
        {"shortcutsHelp",
         {Needs::any, {}, [](KeyWindow& w) { return std::to_string(w.player->window()->showShortcuts()); }}},
    };
    return cases;
}

// Rows a place names where the key has nothing to show there: the playlist tab is the one the
// text field lives on, so Ctrl+2 leaves it where it is.
const std::set<std::pair<std::string, KeyPlace>> unobservable = {
    {"tabPlaylist", KeyPlace::fields},
};

bool fits(Needs needs, KeyPlace place) {
    const bool film = place == KeyPlace::video;
    return needs == Needs::any || (needs == Needs::film) == film;
}

// How long a key may take at most to show its command ran before the walk goes on without it.
constexpr int keyLimitMs = 15000;

// Presses every row of the table that applies in `place` (Ctrl+Q, which ends the application, is
// pressed in its own test) and expects its command to have run.
void walkPlace(KeyPlace place) {
    KeyWindow w(place);
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed && w.focused);
    const auto& cases = commandCases();
    int pressed = 0;
    for (const KeyBinding& row : KeyTable::rows()) {
        if (!row.places.contains(place) || row.command == "quit" || unobservable.count({row.command, place})) {
            continue;
        }
        const QString keys = xdotoolKeys(row);
        SCOPED_TRACE(row.command + " (" + keys.toStdString() + ") in the " + placeName(place));
        const auto found = cases.find(row.command);
        ASSERT_NE(found, cases.end()) << "the walk has no case for this row";
        const CommandCase& c = found->second;
        if (!fits(c.needs, place)) {
            continue;
        }
        ASSERT_TRUE(w.settle());
        if (c.prepare) {
            c.prepare(w);
        }
        ASSERT_TRUE(ActionTable::available(ActionTable::row(row.command), *w.player))
            << "the command cannot run here: the case does not ready the window for it";
        const std::string before = c.probe(w);
        xdotool({QStringLiteral("key"), keys});
        // The controller's clock and frames go on meanwhile: some commands finish on them (full
        // screen after the mini player has left, the viewer once the window has its size back).
        // A row that never runs fails after a while, so that one fault does not hold the walk up.
        EXPECT_TRUE(w.framesUntil([&] { return c.probe(w) != before; }, keyLimitMs))
            << "the key left " << before << " as it was";
        ++pressed;
    }
    EXPECT_GT(pressed, 0);
}

} // namespace

TEST(KeyTableWindow, EveryRowOfTheMainWindowRunsItsCommand) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    walkPlace(KeyPlace::main);
}

TEST(KeyTableWindow, EveryRowOverAFilmOnItsStageRunsItsCommand) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    walkPlace(KeyPlace::video);
}

TEST(KeyTableWindow, EveryRowOfTheMiniPlayerRunsItsCommand) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    walkPlace(KeyPlace::mini);
}

TEST(KeyTableWindow, EveryRowTheCoverViewerHandsOnRunsItsCommand) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    walkPlace(KeyPlace::viewer);
}

TEST(KeyTableWindow, EveryChordRunsItsCommandWhileAFieldHasTheFocus) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    walkPlace(KeyPlace::fields);
}

// Every row is pressed somewhere: each place a row names is walked above unless the row needs
// what that place does not show, and no row is left with no place at all.
TEST(KeyTableWindow, EveryRowIsPressedInAtLeastOnePlace) {
    const auto& cases = commandCases();
    for (const KeyBinding& row : KeyTable::rows()) {
        SCOPED_TRACE(row.command);
        if (row.command == "quit") {
            continue;
        }
        const auto found = cases.find(row.command);
        ASSERT_NE(found, cases.end()) << "the walk has no case for this row";
        bool somewhere = false;
        for (KeyPlace place : {KeyPlace::main, KeyPlace::video, KeyPlace::mini, KeyPlace::viewer, KeyPlace::fields}) {
            somewhere = somewhere || (row.places.contains(place) && fits(found->second.needs, place) &&
                                      !unobservable.count({row.command, place}));
        }
        EXPECT_TRUE(somewhere) << "the row is pressed in no place";
    }
}

// The arrows held: the press steps by the seek step, the held key's repeats scan in its direction
// and the release ends the scan, in each place that takes the arrows. The controller's clock goes
// on while the key is held. On a busy machine Qt can read one of X11's repeats (an up and a down
// at the same time) as a release and a new press, which ends the scan and steps again until the
// next repeat; so the step is the first move, and the scan is caught as it begins.
TEST(KeyTableWindow, AHeldArrowScansUntilItComesUp) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    for (const KeyBinding& row : KeyTable::rows()) {
        if (row.hold != KeyHold::scan) {
            continue;
        }
        const int direction = row.command == "seekForward" ? 1 : -1;
        for (KeyPlace place : {KeyPlace::main, KeyPlace::video, KeyPlace::mini, KeyPlace::viewer}) {
            if (!row.places.contains(place)) {
                continue;
            }
            const QString keys = xdotoolKeys(row);
            SCOPED_TRACE(row.command + " held in the " + placeName(place));
            KeyWindow w(place);
            ASSERT_NE(w.window, nullptr);
            ASSERT_TRUE(w.exposed && w.focused);
            ASSERT_TRUE(w.settle());
            ScanControl& scan = *w.player->scan();
            TransportControl& transport = *w.player->transport();
            const double step = w.player->settings()->seekStepSeconds();
            std::optional<double> firstMove;
            bool scanned = false;
            QObject::connect(&transport, &TransportControl::positionChanged, &scan, [&] {
                firstMove = firstMove.value_or(transport.position());
            });
            QObject::connect(&scan, &ScanControl::scanChanged, &scan,
                             [&] { scanned = scanned || scan.scanDirection() == direction; });
            xdotool({QStringLiteral("keydown"), keys});
            ASSERT_TRUE(waitFor([&] { return firstMove.has_value(); })) << "the press did not move the position";
            EXPECT_EQ(*firstMove, 100 + step * direction) << "the press did not step by the seek step";
            const bool began = w.framesUntil([&] { return scanned; }, keyLimitMs);
            // Held still: the clock stands, so only the key coming up ends the scan.
            xdotool({QStringLiteral("keyup"), keys});
            EXPECT_TRUE(began) << "the held key did not scan";
            EXPECT_TRUE(waitFor([&] { return scan.scanDirection() == 0; }, keyLimitMs)) << "the release left the scan on";
        }
    }
}

// Ctrl+Q ends the application's event loop (its usual end, which saves on the way out).
TEST(KeyTableWindow, CtrlQQuits) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    KeyWindow w(KeyPlace::main);
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed && w.focused);
    ASSERT_TRUE(w.settle());
    const KeyBinding* quit = KeyTable::forCommand("quit");
    ASSERT_NE(quit, nullptr);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    QTimer::singleShot(0, [&] {
        guard.start(20000);
        xdotool({QStringLiteral("key"), xdotoolKeys(*quit)});
    });
    EXPECT_EQ(QCoreApplication::exec(), 0) << "Ctrl+Q did not end the event loop";
    guard.stop();
}
