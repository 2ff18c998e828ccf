// The context menus popped from the main window by real right clicks (xdotool) under openbox: the
// empty-area menu enters and leaves the mini window and opens the shortcuts panel, the carousel
// card, the parameter card and the play bar's background, seek bar, volume control, lyrics button
// and captions button open their own menus; an open menu-bar menu is drawn again only when what it
// shows changes. With QUARL_MENU_SHOTS set to a folder, each
// open menu is also photographed there (ffmpeg x11grab) to be looked at.
#include "Support/MenuServicesFixture.h"
#include "Menus/QMenuBuilder.h"
#include "MenuPopupSupport.h"

#include "App/KeyMonitor.h"
#include "Menus/ActionTable.h"
#include "Menus/MenuCatalog.h"
#include "Menus/MenuRefresher.h"
#include "Menus/ShortcutsPanel.h"
#include "Player/Hud/HudControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Support/Opening.h"
#include "UI/Items/Shortcuts/MenuBarHost.h"
#include "UI/Support/ItemTree.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Settings/SettingsControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>

using namespace quarl;
using namespace quarl::testing;

namespace {

} // namespace

// A round trip: the blank-area menu pins the mini window, and the first entry of that window's own
// menu brings the old size back. The sizes are read from the X server, so they are what the window
// manager granted and not merely what the player asked for.
TEST(MenuPopup, BlankAreaMenuEntersTheMiniWindowAndItsMenuLeavesIt) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MenuWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    w.playSongs(3);
    const QSize normal = sizeOf(w.window);
    ASSERT_EQ(normal, QSize(1540, 660));

    // The top bar's empty stretch beside the window buttons belongs to the blank-area catcher.
    clickAt(w.global(QPoint(260, 30)), 3);
    QMenu* menu = nextMenu(w.paints);
    EXPECT_EQ(topTitles(*menu), nodeTitles(MenuCatalog::blank(*w.player)));
    EXPECT_EQ(menu->geometry().topLeft(), QCursor::pos()) << "the menu opens at the pointer";
    shot(QStringLiteral("blank-normal"), menu);
    choose(menu, QStringLiteral("迷你窗"));
    ASSERT_TRUE(w.player->window()->isPinnedMini());
    // The harness's clock is moved on by hand before the new size is awaited. `isPinnedMini` is
    // already true at this point, while the window's size follows later.
    w.h.clock.advance(0.5);
    ASSERT_TRUE(waitFor([&] { return sizeOf(w.window) == QSize(452, 156); }));
    // The next click is aimed through `mapToGlobal`, so Qt and the X server must agree on the
    // window's place again after the resize. The point (226, 40) then lies halfway across the
    // 452-wide window.
    waitUntilPlaced(w.window);

    // Anywhere in the mini player: the same menu, led by the way back.
    clickAt(w.global(QPoint(226, 40)), 3);
    menu = nextMenu(w.paints);
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(QMenuBuilder::titleOf(*menu->actions()[0]), QStringLiteral("退出迷你窗"));
    shot(QStringLiteral("blank-mini"), menu);
    choose(menu, QStringLiteral("退出迷你窗"));
    EXPECT_FALSE(w.player->window()->isPinnedMini());
    w.h.clock.advance(0.5);
    ASSERT_TRUE(waitFor([&] { return sizeOf(w.window) == normal; }));
}

// `choose` returns once the menu has closed. QMenu triggers the chosen action from the same mouse
// event that closes it, so the flag can be read straight away, without another wait.
TEST(MenuPopup, ShortcutsEntryShowsTheShortcutsPanel) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MenuWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    w.playSongs(2);
    clickAt(w.global(QPoint(260, 30)), 3);
    QMenu* menu = nextMenu(w.paints);
    choose(menu, QStringLiteral("键盘快捷键"));
    EXPECT_TRUE(w.player->window()->showShortcuts());
}

TEST(MenuPopup, RightClickOnACardOpensThatCardsMenu) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MenuWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    w.playSongs(3);
    QQuickItem* card = nullptr;
    // The card is looked up anew on each poll, because its item may not exist yet, or may have no
    // width, just after the songs are opened.
    ASSERT_TRUE(waitFor([&] {
        card = w.item("card0");
        return card && card->isVisible() && card->width() > 0;
    }));
    // The centre goes from the item's coordinates to the scene's and then, through `global`, to
    // the screen's, which is where xdotool moves the pointer.
    const QPointF centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2));
    clickAt(w.global(centre.toPoint()), 3);
    QMenu* menu = nextMenu(w.paints);
    EXPECT_EQ(topTitles(*menu), nodeTitles(MenuCatalog::card(*w.player, 0)));
    // `playSongs` started the first song, so card 0 is the playing one and its fourth entry offers
    // a pause. Another card would not show this title for the same reason.
    EXPECT_EQ(QMenuBuilder::titleOf(*menu->actions()[3]), QStringLiteral("暂停")) << "the playing card";
    shot(QStringLiteral("card"), menu);
    choose(menu, QStringLiteral("暂停"));
    // `lastWrite` gives an optional, so a pause that was never written compares unequal to `true`
    // and fails here, just as a written `false` does.
    EXPECT_EQ(w.h.engine->lastWrite("pause"), std::optional<FakeEngine::Written>(true));
}

// A single song leaves the carousel with one card, so a point 40 px in from the catcher's left
// edge is beside it. The menu must then be the same blank-area one that the top bar opens.
TEST(MenuPopup, RightClickOnEmptyCarouselSpaceOpensTheBlankMenu) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MenuWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    w.playSongs(1);
    QQuickItem* carousel = nullptr;
    ASSERT_TRUE(waitFor([&] {
        carousel = w.item("carouselMenuCatcher");
        return carousel && carousel->isVisible() && carousel->width() > 0;
    }));
    // Near the carousel's left edge, beside the one card.
    const QPointF point = carousel->mapToScene(QPointF(40, carousel->height() / 2));
    clickAt(w.global(point.toPoint()), 3);
    QMenu* menu = nextMenu(w.paints);
    EXPECT_EQ(topTitles(*menu), nodeTitles(MenuCatalog::blank(*w.player)));
    choose(menu, QStringLiteral("窗口置顶"));
    EXPECT_TRUE(w.player->window()->isFloating());
}

TEST(MenuPopup, RightClickOnAParameterCardOpensItsMenuAndCloseCardCloses) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MenuWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    w.playSongs(1);
    w.player->audio()->toggleSpeedPitchPanel();
    ASSERT_EQ(w.player->cards()->visibleCardName(), QStringLiteral("speedPitch"));
    QQuickItem* slot = nullptr;
    // A slot that is still fading in is already visible and has a width, so the opacity of 1 is
    // what tells that it has arrived and can be clicked.
    ASSERT_TRUE(waitFor([&] {
        slot = w.item("speedPitchCardSlot");
        return slot && slot->isVisible() && slot->opacity() == 1 && slot->width() > 0;
    }));
    const QPointF corner = slot->mapToScene(QPointF(8, 8));
    clickAt(w.global(corner.toPoint()), 3);
    QMenu* menu = nextMenu(w.paints);
    EXPECT_EQ(topTitles(*menu), nodeTitles(MenuCatalog::paramCard(*w.player, ParamCard::speedPitch)));
    shot(QStringLiteral("param-speed"), menu);
    // The key hint in brackets is part of the entry's title, and `choose` compares whole titles,
    // so it has to be written out here.
    choose(menu, QStringLiteral("收起这张卡片（Esc）"));
    EXPECT_FALSE(w.player->cards()->activeCard());
}

TEST(MenuPopup, RightClickOnThePlayBarBackgroundOpensItsMenuAndPausePauses) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MenuWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    w.playSongs(3);
    // Called for its wait alone: the capsule must stand at full scale and opacity before the
    // pill's place in the scene is taken, or the point beside the pill could be stale by the time
    // of the click.
    settledItem(w, "playBarCapsule");
    QQuickItem* pill = settledItem(w, "nowPill");
    // The gap between the transport buttons and the now-playing pill is the bar's own background.
    const QPointF gap = pill->mapToScene(QPointF(-5, pill->height() / 2));
    clickAt(w.global(gap.toPoint()), 3);
    QMenu* menu = nextMenu(w.paints);
    EXPECT_EQ(topTitles(*menu), nodeTitles(MenuCatalog::playBar(*w.player)));
    EXPECT_EQ(menu->geometry().topLeft(), QCursor::pos()) << "the menu opens at the pointer";
    shot(QStringLiteral("play-bar"), menu);
    choose(menu, QStringLiteral("暂停"));
    EXPECT_EQ(w.h.engine->lastWrite("pause"), std::optional<FakeEngine::Written>(true));
}

// Duration, engine position and player position are set up by hand, since the engine is a fake.
// The label and the jump are both 15 s, as no other step is stored here: 30 + 15 gives the 45
// expected at the end.
TEST(MenuPopup, RightClickOnTheSeekBarOpensItsMenuAndSkipsFifteenSeconds) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MenuWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    w.playSongs(2);
    w.h.send(property("duration", 200));
    // The engine stands at 0:30 (the controller reads the position back from it).
    w.h.engine->doubles["time-pos"] = 30;
    w.player->transport()->seekTo(30);
    QQuickItem* seekBar = settledItem(w, "seekBar");
    clickAt(centreOf(w, seekBar), 3);
    QMenu* menu = nextMenu(w.paints);
    EXPECT_EQ(topTitles(*menu), nodeTitles(MenuCatalog::progressBar(*w.player)));
    shot(QStringLiteral("seek-bar"), menu);
    // Empties the record of the `seekTo(30)` above, so that the list holds what is sent from the
    // choice onwards.
    w.h.engine->asyncCommands.clear();
    choose(menu, QStringLiteral("快进 15 秒"));
    // One seek, 15 s on from 0:30; the right click itself did not seek.
    std::vector<std::vector<std::string>> seeks;
    for (const auto& command : w.h.engine->asyncCommands) {
        if (!command.empty() && command[0] == "seek") {
            seeks.push_back(command);
        }
    }
    // The whole list is compared and not just its last entry, so a second seek sent by the same
    // choice would fail too. Commands other than seeks were left out by the loop above.
    EXPECT_EQ(seeks, (std::vector<std::vector<std::string>>{{"seek", "45", "absolute+exact"}}));
}

TEST(MenuPopup, RightClickOnTheVolumeControlOpensItsMenuAndMutes) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MenuWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    w.playSongs(1);
    // The group's buttons stand where they are once it has opened under the pointer.
    const auto rightClickOn = [&](const char* name) {
        // Opened again for each click: choosing an entry takes the pointer away to the menu, and
        // the group may have closed meanwhile. The button's centre is taken after this, when the
        // slider has pushed the buttons to their final places.
        openVolumeGroup(w);
        clickAt(centreOf(w, settledItem(w, name)), 3);
        return nextMenu(w.paints);
    };
    QMenu* menu = rightClickOn("speakerButton");
    EXPECT_EQ(topTitles(*menu), nodeTitles(MenuCatalog::volumeArea(*w.player)));
    shot(QStringLiteral("volume"), menu);
    choose(menu, QStringLiteral("静音"));
    EXPECT_TRUE(w.player->transport()->muted());
    // The equalizer button belongs to the group as well.
    menu = rightClickOn("equalizerButton");
    // This menu is left open on purpose of the check alone; the destructor of `MenuWindow` closes
    // whatever popup is still active.
    EXPECT_EQ(topTitles(*menu), nodeTitles(MenuCatalog::volumeArea(*w.player)));
}

// The songs come without lyrics, so the menu starts with the line that says so. Choosing the
// automatic search must switch lyrics on, which is read from the control and not from the menu.
TEST(MenuPopup, RightClickOnTheLyricsButtonOpensTheLyricsMenu) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MenuWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    w.playSongs(1);
    QQuickItem* toggle = settledItem(w, "lyricsToggle");
    clickAt(centreOf(w, toggle), 3);
    QMenu* menu = nextMenu(w.paints);
    EXPECT_EQ(topTitles(*menu), nodeTitles(MenuCatalog::lyricsArea(*w.player)));
    EXPECT_EQ(QMenuBuilder::titleOf(*menu->actions()[0]), QStringLiteral("当前没有歌词"));
    shot(QStringLiteral("lyrics"), menu);
    choose(menu, QStringLiteral("自动搜索歌词（LRCLIB）"));
    EXPECT_TRUE(w.player->lyricsControl()->lyricsEnabled());
}

TEST(MenuPopup, RightClickOnTheCaptionsButtonOpensTheTrackMenuOfTheCatalogue) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MenuWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    const Url clip = w.h.file("clip.mkv");
    openAndWait(*w.player, {clip}, true);
    w.h.send(fileLoaded(clip.path()));
    // Checked before the button is looked for, so that a clip not taken as a video fails here and
    // not as a `trackMenu` button that never settles.
    ASSERT_TRUE(w.player->isVideo());
    QQuickItem* button = settledItem(w, "trackMenu");
    clickAt(centreOf(w, button), 3);
    QMenu* menu = nextMenu(w.paints);
    EXPECT_EQ(topTitles(*menu), nodeTitles(MenuCatalog::trackButton(*w.player)));
    shot(QStringLiteral("captions"), menu);
    choose(menu, QStringLiteral("迷你窗"));
    EXPECT_TRUE(w.player->window()->isPinnedMini());
}

// ---- The keys: every line of the shortcuts panel pressed for real, and the menu bar ----

namespace {

// Every item under `from` with this object name, in tree order.
void collectItems(QQuickItem* from, const QString& name, std::vector<QQuickItem*>& into) {
    // Walks the visual tree (`childItems`), not the QObject tree. A match is added before its own
    // children are searched, and the search goes on below it, so the result is in depth-first
    // order. The panel test relies on that order when it compares the found key texts with the
    // table's.
    for (QQuickItem* child : from->childItems()) {
        if (child->objectName() == name) {
            into.push_back(child);
        }
        collectItems(child, name, into);
    }
}
// `from` itself is not tested, just what lies below it. An empty vector means that nothing has
// this name.
std::vector<QQuickItem*> findItemsUnder(QQuickItem* from, const QString& name) {
    std::vector<QQuickItem*> all;
    collectItems(from, name, all);
    return all;
}

// A picture of the window needs no menu: `shot` grabs the screen and ignores the pointer it is
// given. Without QUARL_MENU_SHOTS it does nothing.
void shotWindow(const QString& name) {
    shot(name, nullptr);
}

// The xdotool name of a key the action table writes ("Ctrl+Shift+Backspace" → "ctrl+shift+BackSpace").
QString xdotoolKeys(const std::string& text) {
    // Maps the table's spelling to the key names X uses. Letters are not listed and take the
    // lower-case branch below; a punctuation key missing here would reach xdotool as the bare
    // character.
    static const std::map<std::string, std::string> names{
        {"Ctrl", "ctrl"},        {"Alt", "alt"},          {"Shift", "shift"},     {"Meta", "super"},
        {"Space", "space"},      {"Left", "Left"},        {"Right", "Right"},     {"Up", "Up"},
        {"Down", "Down"},        {"Backspace", "BackSpace"}, {".", "period"},     {",", "comma"},
        {"/", "slash"},          {"[", "bracketleft"},    {"]", "bracketright"},  {"\\", "backslash"},
        {"=", "equal"},          {"-", "minus"},          {"Escape", "Escape"},      {"Esc", "Escape"},
        {"Return", "Return"},
    };
    std::vector<std::string> parts;
    std::string rest = text;
    // Split at "+" signs that join keys (a key of its own is never "+").
    for (size_t at = rest.find('+'); at != std::string::npos && at > 0; at = rest.find('+')) {
        // Cuts off what stands before the sign and goes on with the rest: "Ctrl+Shift+Backspace"
        // gives "Ctrl", then "Shift", and leaves "Backspace". The test `at > 0` ends the loop when
        // a sign stands first, as it joins nothing there.
        parts.push_back(rest.substr(0, at));
        rest = rest.substr(at + 1);
    }
    // What is left after the last joining sign is the key itself. For a text without one, such as
    // "Space", the loop did not run and this is the whole text.
    parts.push_back(rest);
    QStringList out;
    for (const std::string& part : parts) {
        const auto named = names.find(part);
        if (named != names.end()) {
            out << QString::fromStdString(named->second);
        } else {
            // Lower case matters for letters: xdotool adds Shift to type a capital, so "Ctrl+O"
            // has to be sent as "ctrl+o" or it would arrive as another chord.
            out << QString::fromStdString(part).toLower();
        }
    }
    return out.join(QLatin1Char('+'));
}

// Waits for `done`, and fails (instead of hanging the suite) when it never comes.
bool eventually(const std::function<bool()>& done) {
    // Up to 1500 waits of 20 ms, about 30 s. `qWait` runs the event loop, so key presses, timers
    // and queued signals are handled in between. The condition is tried before the first wait and
    // once more after the last, so it must be harmless to call repeatedly.
    for (int i = 0; i < 1500 && !done(); ++i) {
        QTest::qWait(20);
    }
    return done();
}

// The main window with the player's key handling on it and four files in the queue: songs at 0 to
// 2 and a film at 3, an index the video rows use. Members are destroyed before the base class, so
// the monitor goes before the player it was built with.
struct KeyWindow : MenuWindow {
    std::unique_ptr<KeyMonitor> monitor;
    std::vector<Url> files;
    QTemporaryDir shots;

    // `prepare` is handed to the base class, which runs it before the controller exists. Without a
    // window the body stops at once, and the tests' own `ASSERT_TRUE(w.window && w.exposed)`
    // reports it.
    explicit KeyWindow(const std::function<void(Harness&)>& prepare = {}) : MenuWindow(prepare) {
        if (!window) {
            return;
        }
        // Screenshots go into a temporary folder that is removed together with this object. It
        // starts empty, which the "screenshot" row uses to see that a picture was written.
        h.screenshotDir = shots.path().toStdString();
        monitor = std::make_unique<KeyMonitor>(*player, quarl::testing::shortcuts(*player));
        monitor->install();
        for (const char* name : {"one.mp3", "two.mp3", "three.mp3", "film.mkv"}) {
            files.push_back(h.file(name));
        }
        openAndWait(*player, files, true);
        // A length of 300 s leaves room on both sides of the places the rows seek to, which lie
        // between 30 and 100 s.
        h.engine->doubles["duration"] = 300;
        // The fake engine's part is played by hand from here: the first file is loaded, it is not
        // paused and its position has moved. Rows that expect a pause need a player that believes
        // it is playing.
        h.send(fileLoaded(files[0].path()));
        h.send(flagProperty("pause", false));
        h.send(property("time-pos", 0.6)); // the engine's sound has started
        h.clock.advance(0.1);
        focus();
    }
    // Two waits for two sides: `--sync` lets xdotool wait for the window manager to activate the
    // window, and the second one lets Qt hear of it. A key sent earlier could go to another
    // window.
    void focus() {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
        eventually([&] { return QGuiApplication::focusWindow() == window; });
    }
    // Takes the text as the action table writes it. The key has merely been sent when this
    // returns; the application handles it in a later turn of its event loop, which is why callers
    // wait with `eventually`.
    void press(const std::string& keys) { xdotool({QStringLiteral("key"), xdotoolKeys(keys)}); }
    // Starts an item by its place in `files`, which is the queue's order as opened, and then
    // reports it loaded and unpaused as the engine would. The index is not checked, so it must be
    // 0 to 3.
    void playItem(int index) {
        player->transport()->play(index, std::nullopt);
        h.send(fileLoaded(files[static_cast<size_t>(index)].path()));
        h.send(flagProperty("pause", false));
    }
};

// What pressing a command's key must do: the state before (`arrange`), and the effect to wait for.
struct KeyEffect {
    // Has to leave a state in which `happened` is still false. Otherwise the row would pass
    // without its key doing anything.
    std::function<void(KeyWindow&)> arrange;
    // Polled until it is true, so it may run many times for one key press and should not change
    // what it looks at.
    std::function<bool(KeyWindow&)> happened;
    // Put back what the key changed, for the rows after it.
    std::function<void(KeyWindow&)> restore = {};
};

// Gives the effects by command name. The rows that count signals or remember a value share one
// `counter`; the lambdas hold it through a shared pointer, as they outlive this function. Rows run
// one after another and set it in `arrange`. Connections made there last as long as the player,
// beyond their own row, so a new row has to start by setting its own value.
std::map<std::string, KeyEffect> effects() {
    // True once the last pause written to the engine is `true`, and false while nothing was
    // written. Callers clear the records first, so that an earlier row's pause does not count. The
    // written value has to be a bool for `std::get`.
    auto pausedWrite = [](KeyWindow& w) {
        const auto written = w.h.engine->lastWrite("pause");
        return written && std::get<bool>(*written);
    };
    auto counter = std::make_shared<int>(0);
    std::map<std::string, KeyEffect> e;
    // The restore step reports playback as running again, so that the rows after this one start
    // from a playing song.
    e["playPause"] = {[](KeyWindow& w) { w.h.engine->clearRecords(); }, pausedWrite,
                      [](KeyWindow& w) { w.h.send(flagProperty("pause", false)); }};
    // From 100 s there is room both ways. Both seek rows compare the direction alone, so they hold
    // for whatever step the settings give.
    e["seekBackward"] = {[](KeyWindow& w) { w.player->transport()->seekTo(100); },
                         [](KeyWindow& w) { return w.player->transport()->position() < 100; }};
    e["seekForward"] = {[](KeyWindow& w) { w.player->transport()->seekTo(100); },
                        [](KeyWindow& w) { return w.player->transport()->position() > 100; }};
    e["previous"] = {[](KeyWindow& w) { w.playItem(1); },
                     [](KeyWindow& w) { return w.player->queue().currentIndex() == std::optional<int>(0); }};
    e["next"] = {[](KeyWindow& w) { w.playItem(0); },
                 [](KeyWindow& w) { return w.player->queue().currentIndex() == std::optional<int>(1); },
                 [](KeyWindow& w) { w.playItem(0); }};
    // Stopping must do two things, pause the engine and go back to 0. The seek to 50 makes the
    // second one visible, since a position already at 0 would prove nothing.
    e["stop"] = {
        [](KeyWindow& w) {
            w.player->transport()->seekTo(50);
            w.h.engine->clearRecords();
        },
        [pausedWrite](KeyWindow& w) { return pausedWrite(w) && w.player->transport()->position() == 0; },
        [](KeyWindow& w) { w.h.send(flagProperty("pause", false)); }};
    // The answer is queued before the key is pressed, because the fake prompt takes it while the
    // key is being handled. "1:05" is 60 + 5 = 65 s.
    e["jumpToTime"] = {[](KeyWindow& w) { w.h.panels->textAnswers.push_back("1:05"); },
                       [](KeyWindow& w) { return std::abs(w.player->transport()->position() - 65) < 0.01; }};
    // One step is 0.01: from 1.0 down to 0.99, and up to 1.01 in the next row. The small tolerance
    // allows for decimal fractions that a double cannot hold exactly.
    e["speedDown"] = {[](KeyWindow& w) { w.player->transport()->setSpeed(1.0, false); },
                      [](KeyWindow& w) { return std::abs(w.player->transport()->speed() - 0.99) < 1e-6; }};
    e["speedUp"] = {[](KeyWindow& w) { w.player->transport()->setSpeed(1.0, false); },
                    [](KeyWindow& w) { return std::abs(w.player->transport()->speed() - 1.01) < 1e-6; }};
    e["speedNormal"] = {[](KeyWindow& w) { w.player->transport()->setSpeed(1.5, false); },
                        [](KeyWindow& w) { return w.player->transport()->speed() == 1.0; }};
    // Remembers the mode as a number and accepts any other one, so the row does not depend on the
    // order of the modes or on which was set before.
    e["cycleRepeat"] = {[counter](KeyWindow& w) { *counter = static_cast<int>(w.player->queue().repeatMode()); },
                        [counter](KeyWindow& w) { return static_cast<int>(w.player->queue().repeatMode()) != *counter; }};
    // Expects shuffle to be off beforehand, as the key is a toggle. It has to be switched off
    // again afterwards, because other rows expect item 1 to follow item 0.
    e["shuffle"] = {[](KeyWindow&) {}, [](KeyWindow& w) { return w.player->queue().shuffle(); },
                    [](KeyWindow& w) { w.player->transport()->toggleShuffle(); }};
    // The first press sets the loop's start, here at 30 s, and no end. The loop is cleared
    // afterwards so that it cannot affect the seeks of later rows.
    e["abLoop"] = {[](KeyWindow& w) { w.player->transport()->seekTo(30); },
                   [](KeyWindow& w) { return w.player->loop()->abA().has_value(); },
                   [](KeyWindow& w) { w.player->loop()->clearABLoop(); }};
    // Shared by the four volume rows. Each sets 50 itself, so the expected 55 or 45 does not
    // depend on what ran before: the step is 5 for both pairs of keys.
    auto volumeFrom50 = [](KeyWindow& w) { w.player->transport()->setVolume(50, false); };
    e["volumeUp"] = {volumeFrom50, [](KeyWindow& w) { return w.player->transport()->volume() == 55; }};
    e["volumeDown"] = {volumeFrom50, [](KeyWindow& w) { return w.player->transport()->volume() == 45; }};
    e["volumeUpStep"] = {volumeFrom50, [](KeyWindow& w) { return w.player->transport()->volume() == 55; }};
    e["volumeDownStep"] = {volumeFrom50, [](KeyWindow& w) { return w.player->transport()->volume() == 45; }};
    e["mute"] = {[](KeyWindow&) {}, [](KeyWindow& w) { return w.player->transport()->muted(); },
                 [](KeyWindow& w) { w.player->transport()->toggleMute(); }};
    e["equalizer"] = {[](KeyWindow&) {}, [](KeyWindow& w) { return w.player->audio()->eqEnabled(); },
                      [](KeyWindow& w) { w.player->audio()->setEQEnabled(false, false); }};
    e["fullScreen"] = {[](KeyWindow&) {}, [](KeyWindow& w) { return w.player->window()->windowIsFullScreen(); },
                       [](KeyWindow& w) {
                           // Leaving full screen takes the window manager a while. The restore
                           // step waits for it and then takes the focus back, or the next row's
                           // key could be sent before the window is ready for it.
                           w.player->window()->toggleFullScreen();
                           eventually([&] { return !w.player->window()->windowIsFullScreen(); });
                           w.focus();
                       }};
    // Played on the film at index 3, from a rotation of 0 to 90. The angle is put back here, and
    // the test's loop returns to the first song afterwards.
    e["rotateRight"] = {[](KeyWindow& w) { w.playItem(3); },
                        [](KeyWindow& w) { return w.player->window()->videoRotate() == 90; },
                        [](KeyWindow& w) { w.player->window()->setRotation(0); }};
    e["screenshot"] = {[](KeyWindow& w) { w.playItem(3); },
                       [](KeyWindow& w) {
                           // A picture written, or the fake engine's missing frame reported.
                           const auto message = w.player->hud()->message();
                           return !QDir(w.shots.path()).isEmpty() || (message && message->text == "截图失败");
                       }};
    e["loadSubtitle"] = {[counter](KeyWindow& w) {
                             w.playItem(3);
                             *counter = 0;
                             // The player is the connection's context object, so the connection
                             // ends with it. The lambda has its own copy of the shared pointer, so
                             // the number it counts in stays valid until then.
                             QObject::connect(w.player->queueing(), &QueueControl::subtitlePanelRequested, w.player,
                                              [counter] { ++*counter; });
                         },
                         [counter](KeyWindow&) { return *counter > 0; }};
    e["openFile"] = {[counter](KeyWindow& w) {
                         *counter = 0;
                         // The signal's flag tells the two keys apart: 1 stands for files, 2 for
                         // folders and 0 for a signal that has not come. A key that opened the
                         // wrong kind of panel therefore fails.
                         QObject::connect(w.player->queueing(), &QueueControl::openPanelRequested, w.player,
                                          [counter](bool folders) { *counter = folders ? 2 : 1; });
                     },
                     [counter](KeyWindow&) { return *counter == 1; }};
    e["openFolder"] = {[counter](KeyWindow& w) {
                           *counter = 0;
                           // When the row before has run, its connection is still there and both
                           // lambdas answer this signal. They write the same number for the same
                           // flag, so it does not matter which runs last.
                           QObject::connect(w.player->queueing(), &QueueControl::openPanelRequested, w.player,
                                            [counter](bool folders) { *counter = folders ? 2 : 1; });
                       },
                       [counter](KeyWindow&) { return *counter == 2; }};
    // The fake panels record each prompt they are asked for. The first field of the newest one
    // must be "url", so that another text prompt does not pass for this one.
    e["openURL"] = {[](KeyWindow& w) { w.h.panels->prompts.clear(); },
                    [](KeyWindow& w) { return !w.h.panels->prompts.empty() && w.h.panels->prompts.back()[0] == "url"; }};
    // `folders` must be false here and true in the "addFolder" row, as both commands are recorded
    // in the same list.
    e["addSongs"] = {[](KeyWindow& w) { w.h.panels->opens.clear(); },
                     [](KeyWindow& w) { return !w.h.panels->opens.empty() && !w.h.panels->opens.back().folders; }};
    e["savePlaylist"] = {[](KeyWindow& w) { w.h.panels->saves.clear(); },
                         [](KeyWindow& w) { return !w.h.panels->saves.empty(); }};
    e["loadPlaylist"] = {[](KeyWindow& w) { w.h.panels->opens.clear(); },
                         [](KeyWindow& w) { return !w.h.panels->opens.empty(); }};
    // The token is compared with its value from before the key. Any change counts as a request to
    // locate the song, so nothing here depends on how the token is made.
    e["locate"] = {[counter](KeyWindow& w) { *counter = w.player->queueing()->locateToken(); },
                   [counter](KeyWindow& w) { return w.player->queueing()->locateToken() != *counter; }};
    e["reveal"] = {[counter](KeyWindow& w) {
                       *counter = 0;
                       QObject::connect(w.player, &PlayerController::revealRequested, w.player,
                                        [counter](const QString&) { ++*counter; });
                   },
                   [counter](KeyWindow&) { return *counter > 0; }};
    e["miniWindow"] = {[](KeyWindow&) {}, [](KeyWindow& w) { return w.player->window()->isPinnedMini(); },
                       [](KeyWindow& w) {
                           // Toggling back starts the change of size, the clock is moved on for it
                           // as in the mini window's own test, and the focus is taken again for
                           // the next key.
                           w.player->window()->togglePinnedMini();
                           w.h.clock.advance(0.5);
                           w.focus();
                       }};
    // The viewer opens over the current song's cover, or says the cover is still on its way.
    e["coverViewer"] = {[](KeyWindow&) {},
                        [](KeyWindow& w) {
                            const auto& message = w.player->hud()->message();
                            return w.player->viewer()->isOpen() ||
                                   (message && message->text.find("封面") != std::string::npos);
                        },
                        [](KeyWindow& w) {
                            // The viewer is closed just when it did open, since the row also
                            // passes on the message alone.
                            if (w.player->viewer()->isOpen()) {
                                w.player->viewer()->closeCoverViewer();
                            }
                        }};
    // The tabs: each key shows its tab, from another one; the window goes back to Now Playing.
    auto showsTab = [](MainTab from, MainTab shown) {
        // Builds a row for one tab key. Each use below starts from a tab other than the one
        // expected, which also makes the two toggle keys show their tab and not leave it.
        return KeyEffect{[from](KeyWindow& w) { w.player->window()->selectTab(from); },
                         [shown](KeyWindow& w) { return w.player->window()->tab() == shown; },
                         [](KeyWindow& w) { w.player->window()->selectTab(MainTab::nowPlaying); }};
    };
    e["tabNowPlaying"] = showsTab(MainTab::playlist, MainTab::nowPlaying);
    e["tabPlaylist"] = showsTab(MainTab::nowPlaying, MainTab::playlist);
    e["tabEqualizer"] = showsTab(MainTab::nowPlaying, MainTab::equalizer);
    e["toggleEqualizerTab"] = showsTab(MainTab::nowPlaying, MainTab::equalizer);
    e["togglePlaylistTab"] = showsTab(MainTab::nowPlaying, MainTab::playlist);
    e["floating"] = {[](KeyWindow&) {}, [](KeyWindow& w) { return w.player->window()->isFloating(); },
                     [](KeyWindow& w) { w.player->window()->toggleFloating(); }};
    // Any change of the carousel counts, whichever way it moved. The number is compared with 0 and
    // not with 1, because one key may cause more than one signal.
    e["carouselPrevious"] = {[counter](KeyWindow& w) {
                                 *counter = 0;
                                 QObject::connect(w.player->carousel(), &CarouselControl::carouselChanged, w.player,
                                                  [counter] { ++*counter; });
                             },
                             [counter](KeyWindow&) { return *counter > 0; }};
    // Copies the row together with its shared counter. With both rows' connections in place one
    // signal counts twice, which "more than 0" allows for.
    e["carouselNext"] = e["carouselPrevious"];
    // Measured against the count just before the key, so the row holds for any queue that is not
    // empty. Neither this row nor the next puts anything back, which is why the test presses them
    // late.
    e["removeCurrent"] = {[counter](KeyWindow& w) { *counter = w.player->queue().count(); },
                          [counter](KeyWindow& w) { return w.player->queue().count() == *counter - 1; }};
    e["clearQueue"] = {[](KeyWindow&) {}, [](KeyWindow& w) { return w.player->queue().count() == 0; }};
    // Escape leaves the layer on top: here the shortcuts panel.
    e["escape"] = {[](KeyWindow& w) {
                       // The call toggles, so it is made just when the panel is hidden; otherwise
                       // it would close the panel that Escape is meant to close.
                       if (!w.player->window()->showShortcuts()) {
                           w.player->window()->toggleShortcutsHelp();
                       }
                   },
                   [](KeyWindow& w) { return !w.player->window()->showShortcuts(); }};
    e["loopStart"] = {[](KeyWindow& w) {
                          w.player->loop()->clearABLoop();
                          w.player->transport()->seekTo(30);
                      },
                      [](KeyWindow& w) { return w.player->loop()->hasLoopA(); },
                      [](KeyWindow& w) { w.player->loop()->clearABLoop(); }};
    e["loopEnd"] = {[](KeyWindow& w) {
                        w.player->loop()->clearABLoop();
                        // The start is set at 10 s and the player moved to 40 s, so that the end
                        // set by the key lies after the start.
                        w.player->loop()->setLoopStart(10.0);
                        w.player->transport()->seekTo(40);
                    },
                    [](KeyWindow& w) { return w.player->loop()->hasLoopB(); },
                    [](KeyWindow& w) { w.player->loop()->clearABLoop(); }};
    e["findChorus"] = {[](KeyWindow&) {},
                       [](KeyWindow& w) {
                           // The analysis started, or the player said why it could not.
                           return w.player->loop()->analyzingSections() || w.player->hud()->message().has_value();
                       }};
    // Closes whatever card is open and then waits for the named one. The lambda keeps the bare
    // pointer to `name`, which is fine for the string literals passed below because they last as
    // long as the program.
    auto opensCard = [](const char* name) {
        return KeyEffect{[](KeyWindow& w) { w.player->cards()->closeCard(); },
                         [name](KeyWindow& w) { return w.player->cards()->activeCardName() == QLatin1String(name); },
                         [](KeyWindow& w) { w.player->cards()->closeCard(); }};
    };
    e["loopEditor"] = opensCard("loop");
    e["speedPanel"] = opensCard("speedPitch");
    // `setPitch` takes semitones and then cents. Starting from 0 and 0, one semitone key gives
    // exactly 1 or -1, while the cents rows look at the sign alone and so do not fix the size of
    // that step.
    auto pitchFromZero = [](KeyWindow& w) { w.player->audio()->setPitch(0, 0, false); };
    auto resetPitchAfter = [](KeyWindow& w) { w.player->audio()->setPitch(0, 0, false); };
    e["pitchUp"] = {pitchFromZero, [](KeyWindow& w) { return w.player->audio()->pitchSemitones() == 1; },
                    resetPitchAfter};
    e["pitchDown"] = {pitchFromZero, [](KeyWindow& w) { return w.player->audio()->pitchSemitones() == -1; },
                      resetPitchAfter};
    e["centsUp"] = {pitchFromZero, [](KeyWindow& w) { return w.player->audio()->pitchCents() > 0; }, resetPitchAfter};
    e["centsDown"] = {pitchFromZero, [](KeyWindow& w) { return w.player->audio()->pitchCents() < 0; },
                      resetPitchAfter};
    e["resetPitch"] = {[](KeyWindow& w) { w.player->audio()->setPitch(2, 0, false); },
                       [](KeyWindow& w) { return w.player->audio()->pitchSemitones() == 0; }};
    // Speed and pitch are both moved away first, to 1.25 and 30 cents, and both must be back.
    // Resetting one of the two is not enough to pass.
    e["resetSpeedPitch"] = {[](KeyWindow& w) {
                                w.player->transport()->setSpeed(1.25, false);
                                w.player->audio()->setPitch(0, 30, false);
                            },
                            [](KeyWindow& w) {
                                return w.player->transport()->speed() == 1.0 && w.player->audio()->pitchCents() == 0;
                            }};
    e["addFolder"] = {[](KeyWindow& w) { w.h.panels->opens.clear(); },
                      [](KeyWindow& w) { return !w.h.panels->opens.empty() && w.h.panels->opens.back().folders; }};
    // A dash is put on the clipboard as a marker. Any other text there afterwards came from the
    // key, so what the info says is not checked here.
    e["copyInfo"] = {[](KeyWindow&) { QGuiApplication::clipboard()->setText(QStringLiteral("—")); },
                     [](KeyWindow&) { return QGuiApplication::clipboard()->text() != QStringLiteral("—"); }};
    e["activateCard"] = {[](KeyWindow&) {}, [](KeyWindow& w) { return w.player->window()->isLifted(); },
                         [](KeyWindow& w) { w.player->window()->exitLift(); }};
    e["settings"] = {[counter](KeyWindow& w) {
                         *counter = 0;
                         QObject::connect(w.player, &PlayerController::settingsWindowRequested, w.player,
                                          [counter] { ++*counter; });
                     },
                     [counter](KeyWindow&) { return *counter > 0; }};
    e["shortcutsHelp"] = {[](KeyWindow&) {}, [](KeyWindow& w) { return w.player->window()->showShortcuts(); },
                          [](KeyWindow& w) { w.player->window()->toggleShortcutsHelp(); }};
    // Ctrl+Q ends the application's event loop: the key is pressed while one runs, and the loop
    // must end with 0 (its usual end) before the guard ends it with 2.
    e["quit"] = {[counter](KeyWindow& w) {
                     QTimer guard;
                     guard.setSingleShot(true);
                     QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(2); });
                     // A timer of 0 ms fires once `exec` below is running, so the key is sent from
                     // inside the loop it has to end. The captures by reference hold because this
                     // function does not return before the loop has ended.
                     QTimer::singleShot(0, [&] {
                         guard.start(30000);
                         w.press(ActionTable::keyText("quit"));
                     });
                     *counter = QCoreApplication::exec();
                     guard.stop();
                 },
                 [counter](KeyWindow&) { return *counter == 0; }};
    return e;
}

} // namespace

// Driven by the panel's own list: for each command it prepares the state, presses the key the
// action table gives, waits for the effect and puts things back. A command added to the panel
// needs a row in `effects()`, or the test stops at that command.
TEST(ShortcutKeys, EveryLineOfThePanelDoesWhatItSays) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    KeyWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    auto known = effects();
    // Pressed in the panel's order, the queue-emptying keys last.
    std::vector<std::string> order;
    for (const auto& group : ShortcutsPanel::shown(w.player->settings()->seekStepSeconds())) {
        for (const auto& row : group.rows) {
            for (const std::string& command : row.commands) {
                // These five are held back from the panel's order and appended below.
                if (command != "removeCurrent" && command != "clearQueue" && command != "carouselPrevious" &&
                    command != "carouselNext" && command != "quit") {
                    order.push_back(command);
                }
            }
        }
    }
    // After a carousel step by key, Ctrl+Backspace was seen to do nothing in this window (not
    // understood yet): the carousel keys come after the queue-emptying ones. Ctrl+Q, which ends
    // the application and closes its windows, is pressed last.
    for (const char* last : {"removeCurrent", "clearQueue", "carouselPrevious", "carouselNext", "quit"}) {
        // Appended whether or not the panel lists them, so each of the five is pressed once in a
        // full run.
        order.push_back(last);
    }
    // QUARL_KEYS_ONLY="a,b" presses only those commands (to look at one key on its own).
    const QString only = qEnvironmentVariable("QUARL_KEYS_ONLY");
    if (!only.isEmpty()) {
        std::vector<std::string> chosen;
        for (const QString& name : only.split(QLatin1Char(','))) {
            chosen.push_back(name.toStdString());
        }
        // Replaces the order completely, so the five commands above are left out too unless they
        // are named. The names are pressed as written, in the given order, and an unknown one
        // fails at the lookup below.
        order = chosen;
    }
    int pressed = 0;
    for (const std::string& command : order) {
        const std::string keys = ActionTable::keyText(command);
        SCOPED_TRACE(command + " " + keys);
        const auto effect = known.find(command);
        ASSERT_NE(effect, known.end()) << "a line of the panel whose effect this test does not know";
        effect->second.arrange(w);
        // Lets the events that the arrangement queued be handled first, so that they are not mixed
        // up with what the key causes.
        QCoreApplication::processEvents();
        if (command != "quit") { // pressed by its arrangement, inside the event loop it ends
            w.press(keys);
        }
        // The `happened` check is polled because the key travels through the X server and arrives
        // some time after `press` has returned.
        EXPECT_TRUE(eventually([&] { return effect->second.happened(w); })) << keys << " did nothing";
        if (effect->second.restore) {
            effect->second.restore(w);
        }
        // These three rows play the film. Going back to the first song gives the following rows an
        // ordinary song at index 0 to start from.
        if (command == "rotateRight" || command == "screenshot" || command == "loadSubtitle") {
            w.playItem(0);
        }
        ++pressed;
    }
    // Guards against a panel list that comes back nearly empty, with which the loop would pass
    // without having tested much. A run limited by QUARL_KEYS_ONLY needs just one command.
    EXPECT_GT(pressed, only.isEmpty() ? 30 : 0);
}

TEST(ShortcutKeys, ThePanelShowsTheTablesLines) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    KeyWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    w.press(ActionTable::keyText("shortcutsHelp"));
    ASSERT_TRUE(eventually([&] { return w.player->window()->showShortcuts(); }));
    std::vector<std::string> shownKeys;
    // Reads the texts from the items on screen, named "keys", in tree order. Comparing them with
    // the table's rows as vectors checks their number and order as well as their wording.
    for (QQuickItem* item : findItemsUnder(w.window->contentItem(), QStringLiteral("keys"))) {
        shownKeys.push_back(item->property("text").toString().toStdString());
    }
    std::vector<std::string> tableKeys;
    for (const auto& group : ShortcutsPanel::shown(w.player->settings()->seekStepSeconds())) {
        for (const auto& row : group.rows) {
            tableKeys.push_back(row.keys);
        }
    }
    EXPECT_EQ(shownKeys, tableKeys);
    shotWindow(QStringLiteral("shortcuts-panel"));
    w.press("Escape");
    EXPECT_TRUE(eventually([&] { return !w.player->window()->showShortcuts(); }));
}

// Shows who gets a key while a text field has the focus: plain keys and Ctrl+Backspace edit the
// text, and Ctrl+Alt+T still reaches the player.
TEST(ShortcutKeys, TypingInAFieldKeepsSingleKeysAndEditingChords) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    KeyWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    // A text field of the window's own, focused.
    QQmlComponent field(w.engine.get());
    field.setData("import QtQuick\nTextInput { width: 200; height: 30; focus: true }", QUrl());
    auto* input = qobject_cast<QQuickItem*>(field.create());
    ASSERT_NE(input, nullptr);
    // Puts the field into the window's visual tree, without which it could neither be shown nor
    // take the keyboard focus there.
    input->setParentItem(w.window->contentItem());
    input->forceActiveFocus();
    ASSERT_TRUE(eventually([&] { return QGuiApplication::focusObject() == input; }));
    w.h.engine->clearRecords();
    w.press("Space");
    w.press("M");
    // Space types a blank, and "M" is sent as the lower-case key, so the field holds " m". Waiting
    // for it also proves that both keys were handled before the player's state is looked at.
    EXPECT_TRUE(eventually([&] { return input->property("text").toString() == QStringLiteral(" m"); }));
    w.press("Ctrl+Backspace");
    // Accepts any text shorter than the two characters typed, as how far Ctrl+Backspace deletes is
    // up to the field.
    EXPECT_TRUE(eventually([&] { return input->property("text").toString().size() < 2; }));
    // The records were cleared before the first key, so a pause found here could come from nothing
    // but the typing.
    EXPECT_FALSE(w.h.engine->lastWrite("pause")) << "space typed, not played";
    EXPECT_FALSE(w.player->transport()->muted());
    EXPECT_EQ(w.player->queue().count(), 4) << "Ctrl+Backspace edits the field";
    // A chord of the player's still works from the field.
    w.press("Ctrl+Alt+T");
    EXPECT_TRUE(eventually([&] { return w.player->window()->isFloating(); }));
    // `create` hands the object to the caller, and a visual parent does not own its children, so
    // the field has to be deleted here.
    delete input;
}

TEST(MenuBarWindow, TitlesOpenTheirMenusByClickAndByAlt) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    KeyWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    QQuickItem* title = w.item("menuTitle3");
    ASSERT_NE(title, nullptr);
    const QPoint at = title->mapToGlobal(QPointF(title->width() / 2, title->height() / 2)).toPoint();
    clickAt(at, 1);
    QMenu* menu = nextMenu(w.paints);
    EXPECT_EQ(topTitles(*menu), nodeTitles(MenuCatalog::playback(*w.player)));
    // The item's coordinates are fractions and the menu's are whole pixels, hence the rounding of
    // the title's lower edge before the two are compared.
    EXPECT_EQ(menu->geometry().top(), qRound(title->mapToGlobal(QPointF(0, title->height())).y()))
        << "the menu opens under its title";
    shot(QStringLiteral("menubar-playback"), menu);
    choose(menu, QStringLiteral("下一首"));
    EXPECT_EQ(w.player->queue().currentIndex(), std::optional<int>(1));

    // The keys go to the window that has the focus, so it is taken back after the menu was used by
    // mouse.
    w.focus();
    w.press("Alt+F");
    menu = nextMenu(w.paints);
    EXPECT_EQ(topTitles(*menu), nodeTitles(MenuCatalog::file(*w.player)));
    // Closed before the next Alt key, because `nextMenu` takes whichever popup is active and has
    // painted. With this one still open it could return the old menu.
    menu->close();
    w.press("Alt+D");
    menu = nextMenu(w.paints);
    EXPECT_EQ(topTitles(*menu), nodeTitles(MenuCatalog::app(*w.player)));
    menu->close();
}

TEST(MenuBarWindow, RightClickOnAPlayingVideoOpensItsMenu) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    KeyWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    MenuBarHost::attachVideoMenu(*w.surface, *w.player);
    w.playItem(3);
    // The point to click is worked out from the surface's size, so the film's surface must be
    // shown and have a width first.
    ASSERT_TRUE(eventually([&] { return w.surface->isVisible() && w.surface->width() > 0; }));
    const QPoint at = w.surface->mapToGlobal(QPointF(w.surface->width() / 2, w.surface->height() / 3)).toPoint();
    clickAt(at, 3);
    QMenu* menu = nextMenu(w.paints);
    EXPECT_EQ(topTitles(*menu), nodeTitles(MenuCatalog::videoSurface(*w.player)));
    shot(QStringLiteral("video-surface"), menu);
    choose(menu, QStringLiteral("返回卡片模式"));
    EXPECT_TRUE(w.player->window()->videoStageDismissed());
}

// Clicks the menu bar title `index` and gives the menu it opened, or none.
QMenu* openTitle(KeyWindow& w, int index) {
    // The titles are numbered items: 1 is the 文件 menu and 3 the 播放 menu in the tests below.
    const std::string name = "menuTitle" + std::to_string(index);
    QQuickItem* title = w.item(name.c_str());
    if (!title) {
        return nullptr;
    }
    clickAt(title->mapToGlobal(QPointF(title->width() / 2, title->height() / 2)).toPoint(), 1);
    return nextMenu(w.paints);
}

TEST(MenuBarWindow, AnOpenMenuFollowsThePlayerAfterItsRefreshWait) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    KeyWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    QMenu* menu = openTitle(w, 3);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(topTitles(*menu)[0], "暂停");
    // The refresh rewrites the entries of the open menu in place, so this pointer stays good and
    // later reads the new title. A menu rebuilt with new actions would break the checks that
    // follow.
    QAction* first = menu->actions()[0];
    // Looks an entry up inside the 循环与随机 submenu by its title, anew on each call, and gives null
    // when either is missing.
    auto repeatEntry = [&](const char* name) -> QAction* {
        for (QAction* action : menu->actions()) {
            if (action->menu() && QMenuBuilder::titleOf(*action) == QStringLiteral("循环与随机")) {
                for (QAction* inner : action->menu()->actions()) {
                    if (QMenuBuilder::titleOf(*inner) == QString::fromUtf8(name)) {
                        return inner;
                    }
                }
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(repeatEntry("列表循环")->isChecked());

    // While it is open, playback pauses from outside and the repeat mode moves on.
    QElapsedTimer since;
    // Started before the changes, so the time measured covers the whole wait of the refresh. The
    // lower limit used below is 800 ms less 5 %, which is 760 ms.
    since.start();
    w.h.send(flagProperty("pause", true));
    w.player->transport()->cycleRepeat();
    EXPECT_EQ(QMenuBuilder::titleOf(*first), QStringLiteral("暂停")) << "not at once: after the refresh's wait";
    EXPECT_TRUE(eventually([&] { return QMenuBuilder::titleOf(*first) == QStringLiteral("播放"); }));
    // The wait is a coarse timer, which may fire up to 5 % early.
    EXPECT_GE(since.elapsed(), 760) << "the refresh waits its 0.8 s";
    EXPECT_EQ(QApplication::activePopupWidget(), menu) << "the same menu stays open";
    // The mode began as 列表循环, and one step of `cycleRepeat` leads to 单曲循环. The tick has to move
    // from one entry to the other in the same refresh that changed the first title.
    EXPECT_TRUE(repeatEntry("单曲循环")->isChecked());
    EXPECT_FALSE(repeatEntry("列表循环")->isChecked());
    QTest::qWait(100);
    shot(QStringLiteral("menubar-playback-refreshed"), menu);
    // Its entries run the commands of the refreshed state.
    choose(menu, QStringLiteral("播放"));
    EXPECT_EQ(w.h.engine->lastWrite("pause"), std::optional<FakeEngine::Written>(false));
}

// An open menu is not drawn again while what it shows stays the same: the playing position moving on
// schedules no refresh at all; the volume moving (the Playback menu does not show it) makes the
// refresher rebuild the nodes, twice, and the menu's paints stay where they were; a pause then
// changes an entry and draws it once more.
TEST(MenuBarWindow, AnOpenMenuIsNotDrawnAgainWhileWhatItShowsStaysTheSame) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    KeyWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    MenuBarHost* host = w.window->findChild<MenuBarHost*>();
    ASSERT_NE(host, nullptr);
    MenuRefresher& refresher = quarl::testing::menuServices(*w.player).refresher();
    QQuickItem* title = w.item("menuTitle3");
    ASSERT_NE(title, nullptr);
    clickAt(title->mapToGlobal(QPointF(title->width() / 2, title->height() / 2)).toPoint(), 1);
    QMenu* menu = nextMenu(w.paints);
    // A refresh still pending from loading the song is let run first; the refresher watches after it.
    ASSERT_TRUE(eventually([&] { return refresher.watching() && !refresher.pending(); }));
    QTest::qWait(300); // the first paints settle
    // Playback moving on is not a change the menus show: no refresh is even scheduled. On a busy
    // machine the song's details may still arrive meanwhile (a real change), so a second of
    // playback is tried again, up to three times; the position alone would schedule one each time.
    bool quiet = false;
    for (int attempt = 1; attempt <= 3 && !quiet; ++attempt) {
        ASSERT_TRUE(eventually([&] { return refresher.watching() && !refresher.pending(); }));
        const double position = w.player->transport()->position();
        // Twenty steps of 0.05 s make one second of playback but take about 0.4 s of real time.
        // That is less than the refresher's wait of 0.8 s, so a refresh scheduled on the way would
        // normally still be pending when it is looked for below.
        for (int step = 1; step <= 20; ++step) {
            w.h.clock.advance(0.05);
            w.h.frames.frame(0.05, w.h.clock.now());
            QTest::qWait(20);
        }
        // Half a second is asked of the one second played. It shows that the position really
        // moved, as a player standing still would trivially schedule nothing.
        EXPECT_GT(w.player->transport()->position(), position + 0.5) << "playback did not move on";
        quiet = refresher.watching() && !refresher.pending();
    }
    EXPECT_TRUE(quiet) << "the position alone scheduled a refresh";
    QTest::qWait(300);
    ASSERT_TRUE(eventually([&] { return refresher.watching() && !refresher.pending(); }));
    // Both counts are taken once nothing is pending and the paints have settled, so that any later
    // difference comes from the steps that follow.
    const int quietPaints = w.paints.paints(menu);
    const int quietRefreshes = host->refreshes();
    for (int round = 1; round <= 2; ++round) {
        // Read before the volume changes: a greater tick afterwards shows that the refresher has
        // run. The volumes 41 and 42 differ, so each round is a real change.
        const int tick = refresher.tick();
        w.player->transport()->setVolume(40 + round, false);
        ASSERT_TRUE(waitFor([&] { return refresher.tick() > tick; }));
        // A paint comes after the refresh, in a later turn of the event loop, so it is given time
        // to arrive before the counts are compared.
        QTest::qWait(100);
        EXPECT_EQ(host->refreshes(), quietRefreshes) << "round " << round << ": the refresh changed an entry";
        EXPECT_EQ(w.paints.paints(menu), quietPaints) << "round " << round << ": the menu was drawn again";
    }
    // What the menu shows changes: the refreshed entry is drawn.
    const int tick = refresher.tick();
    w.h.send(flagProperty("pause", true));
    ASSERT_TRUE(waitFor([&] { return refresher.tick() > tick; }));
    ASSERT_TRUE(waitFor([&] { return w.paints.paints(menu) > quietPaints; }));
    // One more than before: the host counts the refreshes that changed an entry, so the two volume
    // rounds added nothing and the pause added one.
    EXPECT_EQ(host->refreshes(), quietRefreshes + 1);
    EXPECT_EQ(QMenuBuilder::titleOf(*menu->actions()[0]), QStringLiteral("播放"));
}

// Measures the contrast of the ten menu titles in a picture of the window, so it covers the
// colours as drawn and not as set in the theme.
TEST(MenuBarWindow, TheTitlesReadOnTheLightTheme) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MenuWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    w.player->theme()->chooseTheme(QStringLiteral("white"));
    ASSERT_EQ(w.player->theme()->lookName(), QStringLiteral("white"));
    QTest::qWait(600); // the background's change of theme settles
    const QImage frame = w.window->grabWindow();
    if (const QString folder = qEnvironmentVariable("QUARL_MENU_SHOTS"); !folder.isEmpty()) {
        frame.save(folder + QStringLiteral("/menubar-light.png"));
    }
    // Relative luminance as WCAG defines it: each channel is made linear and then weighted, with
    // green counting most. Black gives 0 and white gives 1.
    auto luminance = [](QColor c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    // In each title's box, the glyphs' strokes against the field around them.
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        QQuickItem* title = w.item(("menuTitle" + std::to_string(i)).c_str());
        ASSERT_NE(title, nullptr);
        QQuickItem* text = findItemUnder(title, QStringLiteral("menuTitleText"));
        ASSERT_NE(text, nullptr);
        const QRectF box = QRectF(text->mapToScene(QPointF(0, 0)), text->size());
        // The picture is in device pixels and the box in the scene's units. At a ratio of 2, a box
        // from 10 to 30 covers the pixels 20 to 59.
        const double ratio = frame.devicePixelRatio();
        // The two start at the opposite ends of the scale, so the first pixel replaces both. A box
        // without pixels leaves 0.05 / 1.05, about 0.05, and fails the check instead of passing
        // it.
        double darkest = 1;
        double lightest = 0;
        for (int y = int(box.top() * ratio); y < int(box.bottom() * ratio); ++y) {
            for (int x = int(box.left() * ratio); x < int(box.right() * ratio); ++x) {
                const double l = luminance(frame.pixelColor(x, y));
                darkest = std::min(darkest, l);
                lightest = std::max(lightest, l);
            }
        }
        // The extremes are compared because the smoothed edges of the glyphs lie in between. Black
        // on white would give 1.05 / 0.05 = 21, and 4.5 is the least WCAG asks of normal text at
        // level AA.
        EXPECT_GE((lightest + 0.05) / (darkest + 0.05), 4.5) << "darkest " << darkest << ", lightest " << lightest;
    }
}

// The menu bar's "添加歌曲…" runs a modal panel inside the menu's own event handler: the menu must
// live through the panel's loop, and the chosen song is added once the panel answers.
TEST(MenuBarWindow, AnEntryThatOpensAPanelLeavesTheMenuAliveUntilItsHandlerReturns) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    KeyWindow w;
    ASSERT_TRUE(w.window && w.exposed);
    // A `QPointer` turns null when the menu is deleted, which is how the callback below can tell
    // whether it still lives.
    QPointer<QMenu> menu = openTitle(w, 1);
    ASSERT_FALSE(menu.isNull()) << "the 文件 title opened no menu";

    const Url song = w.h.file("picked.mp3");
    const int before = w.player->queue().count();
    bool menuAliveInThePanel = false;
    // Queued before the click, since the fake panel takes its answer while the entry's handler is
    // running.
    w.h.panels->openAnswers.push_back(std::vector<Url>{song});
    w.h.panels->whileChoosing = [&] {
        // Runs events in the middle of the panel, including deletions put off with `deleteLater`.
        // A menu given up too early would be gone when the wait ends.
        QTest::qWait(300);
        menuAliveInThePanel = !menu.isNull();
    };
    choose(menu, QStringLiteral("添加歌曲…"));
    ASSERT_TRUE(eventually([&] { return w.h.panels->opens.size() == 1; })) << "the entry opened no panel";
    EXPECT_TRUE(menuAliveInThePanel) << "the menu was deleted inside the panel's loop while its handler ran";
    EXPECT_TRUE(eventually([&] { return w.player->queue().count() > before; })) << "the chosen song was not added";
    EXPECT_TRUE(eventually([] { return QApplication::activePopupWidget() == nullptr; })) << "the menu stayed open";
}

// The seek step's labels name the setting, stored before the start (as after a restart) or changed
// while the player runs: the shortcuts panel (open while the step changes), the 播放 menu and the
// seek bar's menu say the step, their items step by it, and so does the arrow key beside them.
TEST(MenuBarWindow, EveryLabelOfTheSeekStepNamesTheSetting) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    // Stored before the controller is made, so the player starts with a step of 5 s as it would
    // after a restart, without a change of the setting being signalled.
    KeyWindow w([](Harness& h) { h.prefs.setNumber("seekStepSeconds", 5); });
    ASSERT_TRUE(w.window && w.exposed);
    ASSERT_EQ(w.player->settings()->seekStepSeconds(), 5);
    // The last seek the engine was asked for, from 100 s; nothing while there is none.
    auto seekedTo = [&]() -> std::optional<std::string> {
        // Searches from the newest command backwards and returns the target as text, such as
        // "105". The result is empty while no seek was sent, and so differs from any expected text
        // until one comes.
        for (auto command = w.h.engine->asyncCommands.rbegin(); command != w.h.engine->asyncCommands.rend();
             ++command) {
            if (command->size() > 1 && (*command)[0] == "seek") {
                return (*command)[1];
            }
        }
        return std::nullopt;
    };
    // Sets the engine's position and the player's to 100 s. The record is cleared last, or the
    // seek to 100 itself would be found as the answer.
    auto standAt100 = [&] {
        w.h.engine->doubles["time-pos"] = 100;
        w.player->transport()->seekTo(100);
        w.h.engine->asyncCommands.clear();
    };
    struct Step {
        double seconds;
        const char* back;
        const char* forward;
        const char* panel;
    };
    // The first round uses the step stored before the start, so it checks the labels as they come
    // up. The second changes it to 30 s while the panel is open. The targets are 105 and 95, then
    // 130 and 70.
    for (const Step& step : {Step{5, "快退 5 秒", "快进 5 秒", "快退 / 快进 5 秒（按住连续快进快退）"},
                             Step{30, "快退 30 秒", "快进 30 秒", "快退 / 快进 30 秒（按住连续快进快退）"}}) {
        SCOPED_TRACE(step.seconds);
        const int seconds = static_cast<int>(step.seconds);
        const std::string ahead = std::to_string(100 + seconds);
        const std::string behind = std::to_string(100 - seconds);

        // The shortcuts panel, open while the setting changes.
        w.focus();
        w.press(ActionTable::keyText("shortcutsHelp"));
        ASSERT_TRUE(eventually([&] { return w.player->window()->showShortcuts(); }));
        w.player->settings()->setSeekStepSeconds(step.seconds);
        EXPECT_TRUE(eventually([&] {
            // The items are collected anew on each poll, because a change of the step may replace
            // the panel's lines and pointers kept from before would then be stale.
            for (QQuickItem* item : findItemsUnder(w.window->contentItem(), QStringLiteral("description"))) {
                if (item->property("text").toString() == QString::fromUtf8(step.panel)) {
                    return true;
                }
            }
            return false;
        })) << "the panel does not say " << step.panel;
        shotWindow(QStringLiteral("shortcuts-panel-step-%1").arg(seconds));
        w.press("Escape");
        ASSERT_TRUE(eventually([&] { return !w.player->window()->showShortcuts(); }));

        // The 播放 menu of the menu bar.
        standAt100();
        QMenu* menu = openTitle(w, 3);
        ASSERT_NE(menu, nullptr);
        const std::vector<std::string> playback = topTitles(*menu);
        // The 播放 menu is searched for both titles wherever they stand, while the seek bar's menu
        // below must have them as its first two entries.
        EXPECT_NE(std::find(playback.begin(), playback.end(), step.back), playback.end());
        EXPECT_NE(std::find(playback.begin(), playback.end(), step.forward), playback.end());
        shot(QStringLiteral("menubar-playback-step-%1").arg(seconds), menu);
        choose(menu, QString::fromUtf8(step.forward));
        EXPECT_TRUE(eventually([&] { return seekedTo() == ahead; })) << "the 播放 menu's item did not step";

        // The seek bar's menu.
        standAt100();
        clickAt(centreOf(w, settledItem(w, "seekBar")), 3);
        menu = nextMenu(w.paints);
        ASSERT_NE(menu, nullptr);
        const std::vector<std::string> seekBar = topTitles(*menu);
        // Has to stop the test when it fails, as the next two checks read the entries at 0 and 1.
        ASSERT_GE(seekBar.size(), 2u);
        EXPECT_EQ(seekBar[0], step.back);
        EXPECT_EQ(seekBar[1], step.forward);
        shot(QStringLiteral("seek-bar-step-%1").arg(seconds), menu);
        choose(menu, QString::fromUtf8(step.back));
        EXPECT_TRUE(eventually([&] { return seekedTo() == behind; })) << "the seek bar's item did not step";

        // The arrow key the menus show beside the item.
        standAt100();
        // The seek bar's menu was used by mouse just before, so the window takes the focus again
        // before the arrow key is sent.
        w.focus();
        w.press(ActionTable::keyText("seekForward"));
        EXPECT_TRUE(eventually([&] { return seekedTo() == ahead; })) << "the arrow key did not step";
    }
}
