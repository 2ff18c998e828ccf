// The key monitor's dispatch without a display: the controller commands each key gives, whether the
// key is swallowed, and the keys with modifiers that go on.
#include "Support/MenuServicesFixture.h"
#include "App/KeyMonitor.h"

#include "Support/ControllerHarness.h"
#include "Support/FakeViewerView.h"
#include "Support/Opening.h"

#include "Media/CoverArt.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Player/Window/WindowControl.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

#include <functional>

using namespace quarl;
using namespace quarl::testing;

namespace {

// One item loaded and playing, a song or a film.
struct Keys {
    // Members are destroyed in reverse order, so the monitor, which was built on the controller
    // inside h, goes before h does.
    Harness h;
    std::unique_ptr<KeyMonitor> monitor;
    // Leaves the controller as if the engine had really started the file: the length is in place
    // before the loaded report arrives, and the pause report of false is what makes the transport
    // count as playing. The length of 200 leaves room for the seeks to 10, 30 and 42 in the table.
    explicit Keys(const std::string& name) {
        h.make();
        monitor = std::make_unique<KeyMonitor>(c(), quarl::testing::shortcuts(c()));
        const Url file = h.file(name);
        openAndWait(c(), {file}, true);
        h.engine->doubles["duration"] = 200;
        h.send(fileLoaded(file.path()));
        h.send(flagProperty("pause", false));
    }
    PlayerController& c() { return *h.controller; }
    // The event carries no text, so a command can be picked only by key code and modifiers. The
    // result is keyDown's own: true means the key was swallowed, false that it goes on.
    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return monitor->keyDown(&event, nullptr);
    }
    // The last "pause" the engine was told, if any since the records were cleared.
    std::optional<bool> pauseWrite() const {
        // Nothing written and false written are different answers: nullopt means the key left the
        // engine's pause alone, while an optional holding false means it asked to play. A check
        // such as EXPECT_FALSE(k.pauseWrite()) therefore tests that no write took place, not that
        // the value was false.
        const auto written = h.engine->lastWrite("pause");
        return written ? std::optional<bool>(std::get<bool>(*written)) : std::nullopt;
    }
};

// One row of the table. before runs on the loaded player ahead of the press, check runs after it
// and may press further keys. modifiers comes last because it has a default, so rows for plain
// keys can leave it out.
struct KeyCase {
    const char* name;
    const char* file;
    std::function<void(Keys&)> before;
    int key;
    bool swallowed;
    std::function<void(Keys&)> check;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Rows don't build on one another, as each runs on a fresh Keys; anything a key needs beyond one
// loaded, playing item has to be set up in the row's own before.
const KeyCase cases[] = {
    {"space while playing pauses the engine; the playing state waits for its report", "song.flac",
     [](Keys&) {}, Qt::Key_Space, true,
     [](Keys& k) {
         // The press only writes pause to the engine. No pause report is sent back here, so
         // isPlaying() has to stay true; a controller that changed its state on the write would
         // fail the next line.
         EXPECT_EQ(k.pauseWrite(), std::optional<bool>(true));
         EXPECT_TRUE(k.c().transport()->isPlaying());
     }},
    {"space while paused resumes", "song.flac", [](Keys& k) { k.h.send(flagProperty("pause", true)); },
     Qt::Key_Space, true,
     [](Keys& k) {
         EXPECT_EQ(k.pauseWrite(), std::optional<bool>(false));
         // Resuming must go on with the item already loaded; an entry here would mean that the key
         // had loaded it again.
         EXPECT_TRUE(k.h.engine->loads.empty());
     }},
    {"return on a song lifts its card", "song.flac", [](Keys&) {}, Qt::Key_Return, true,
     [](Keys& k) {
         EXPECT_TRUE(k.c().window()->isLifted());
         // Qt gives the keypad's key its own code, Key_Enter, so this second press also shows that
         // both codes reach the same toggle.
         EXPECT_TRUE(k.press(Qt::Key_Enter));
         EXPECT_FALSE(k.c().window()->isLifted()) << "a second press puts it down";
     }},
    {"return on a paused film whose stage was left brings the stage back and plays", "film.mkv",
     [](Keys& k) {
         k.c().window()->exitVideoStage();
         k.h.send(flagProperty("pause", true));
         k.h.engine->clearRecords();
     },
     Qt::Key_Return, true,
     [](Keys& k) {
         // One press has to do both: clear the dismissed stage and write pause as false.
         EXPECT_FALSE(k.c().window()->videoStageDismissed());
         EXPECT_EQ(k.pauseWrite(), std::optional<bool>(false));
     }},
    {"return on a film on its stage goes on", "film.mkv", [](Keys&) {}, Qt::Key_Return, false,
     [](Keys& k) {
         EXPECT_FALSE(k.pauseWrite());
         EXPECT_FALSE(k.c().window()->isLifted());
     }},
    {"return on another tab goes on", "song.flac",
     [](Keys& k) { k.c().window()->setTab(MainTab::equalizer); }, Qt::Key_Return, false,
     [](Keys& k) { EXPECT_FALSE(k.c().window()->isLifted()); }},
    {"return after a click on the centred song turns its card once", "song.flac",
     [](Keys& k) { k.c().carousel()->cardClicked(0); }, Qt::Key_Return, true,
     [](Keys& k) {
         // The card click made in before is still waiting when Return is pressed. Had the key left
         // it pending, it would fire during this advance and turn the card a second time, leaving
         // it down.
         k.h.clock.advance(1.0); // past the wait for a double click
         EXPECT_TRUE(k.c().window()->isLifted()) << "the waiting click turned the card back";
     }},
    {"shift+space goes on", "song.flac", [](Keys&) {}, Qt::Key_Space, false,
     [](Keys& k) { EXPECT_FALSE(k.pauseWrite()); }, Qt::ShiftModifier},
    {"shift+left goes on", "song.flac", [](Keys&) {}, Qt::Key_Left, false,
     [](Keys& k) { EXPECT_TRUE(k.h.engine->asyncCommands.empty()); }, Qt::ShiftModifier},
    {"e shows the equalizer page", "song.flac", [](Keys&) {}, Qt::Key_E, true,
     [](Keys& k) { EXPECT_EQ(k.c().window()->tab(), MainTab::equalizer); }},
    {"ctrl+right goes to the next item", "song.flac",
     [](Keys& k) { openAndWait(k.c(), {k.h.file("two.flac")}, false); }, Qt::Key_Right, true,
     [](Keys& k) { EXPECT_EQ(k.c().queue().currentIndex(), std::optional<int>(1)); }, Qt::ControlModifier},
    {"ctrl+. stops: paused at the start", "song.flac", [](Keys& k) { k.c().transport()->seekTo(42); },
     Qt::Key_Period, true,
     [](Keys& k) {
         EXPECT_EQ(k.pauseWrite(), std::optional<bool>(true));
         EXPECT_DOUBLE_EQ(k.c().transport()->position(), 0);
     },
     Qt::ControlModifier},
    {"ctrl+alt+b sets A, then B", "song.flac", [](Keys& k) { k.c().transport()->seekTo(10); }, Qt::Key_B,
     true,
     [](Keys& k) {
         // The runner's press came at position 10 and set only A. The seek to 30 then gives the
         // second press a later place for B.
         EXPECT_TRUE(k.c().loop()->abA());
         EXPECT_FALSE(k.c().loop()->abB());
         k.c().transport()->seekTo(30);
         EXPECT_TRUE(k.press(Qt::Key_B, Qt::ControlModifier | Qt::AltModifier));
         EXPECT_TRUE(k.c().loop()->abB());
     },
     Qt::ControlModifier | Qt::AltModifier},
    {"ctrl+up raises the volume by 5", "song.flac", [](Keys& k) { k.c().transport()->setVolume(50, false); },
     Qt::Key_Up, true, [](Keys& k) { EXPECT_DOUBLE_EQ(k.c().transport()->volume(), 55); },
     Qt::ControlModifier},
    {"ctrl+alt+t keeps the window above others", "song.flac", [](Keys&) {}, Qt::Key_T, true,
     [](Keys& k) { EXPECT_TRUE(k.c().window()->isFloating()); }, Qt::ControlModifier | Qt::AltModifier},
    {"backslash restores the normal speed", "song.flac",
     [](Keys& k) { k.c().transport()->setSpeed(1.5, false); }, Qt::Key_Backslash, true,
     [](Keys& k) { EXPECT_DOUBLE_EQ(k.c().transport()->speed(), 1.0); }},
    {"ctrl+3 shows the equalizer page", "song.flac", [](Keys&) {}, Qt::Key_3, true,
     [](Keys& k) { EXPECT_EQ(k.c().window()->tab(), MainTab::equalizer); }, Qt::ControlModifier},
    {"ctrl+z is no command and goes on", "song.flac", [](Keys&) {}, Qt::Key_Z, false, [](Keys&) {},
     Qt::ControlModifier},
    {"shift+e goes on", "song.flac", [](Keys&) {}, Qt::Key_E, false,
     [](Keys& k) { EXPECT_EQ(k.c().window()->tab(), MainTab::nowPlaying); }, Qt::ShiftModifier},
    {"m mutes", "song.flac", [](Keys&) {}, Qt::Key_M, true,
     [](Keys& k) { EXPECT_TRUE(k.c().transport()->muted()); }},
    {"down lowers the volume by 5 with its HUD", "song.flac",
     [](Keys& k) { k.c().transport()->setVolume(50, false); }, Qt::Key_Down, true,
     [](Keys& k) {
         // One step from the 50 set in before: 50 - 5 = 45, and the HUD text shows the new value,
         // not the old one.
         EXPECT_DOUBLE_EQ(k.c().transport()->volume(), 45);
         EXPECT_EQ(k.c().hud()->message()->text, "音量 45%");
     }},
    {"escape with nothing to leave goes on", "song.flac", [](Keys&) {}, Qt::Key_Escape, false,
     [](Keys& k) { EXPECT_EQ(k.c().window()->tab(), MainTab::nowPlaying); }},
    {"escape leaves the A-B loop", "song.flac", [](Keys& k) { k.c().loop()->setLoopRange(10, 20, true); },
     Qt::Key_Escape, true, [](Keys& k) { EXPECT_FALSE(k.c().loop()->abA()); }},
};

} // namespace

TEST(KeyMonitor, EachKeyGivesItsCommandOrGoesOn) {
    for (const KeyCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A new player for each row keeps a tab, loop or lifted card left by one case from
        // changing the next.
        Keys k(test.file);
        test.before(k);
        // Has to come after before and ahead of the press: loading and setup write to the engine
        // too, and the checks for an absent write or an empty command list hold only if the
        // records start with the press.
        k.h.engine->clearRecords();
        EXPECT_EQ(k.press(test.key, test.modifiers), test.swallowed);
        test.check(k);
    }
}

// The cover viewer takes the single keys while it shows and hands them back the moment it starts
// to leave: during its fly-out (or the full screen it leaves first) "." steps the carousel again.
TEST(KeyMonitor, TheViewerTakesItsKeysUntilItStartsToLeave) {
    Harness h;
    // The fake window is put in the harness ahead of make(), the call after which the controller
    // is used.
    h.window = std::make_shared<FakeWindow>();
    h.make();
    PlayerController& c = *h.controller;
    KeyMonitor monitor(c, quarl::testing::shortcuts(c));
    std::vector<Url> files;
    // Several items give the carousel somewhere to step to from the first one.
    for (const char* name : {"a.flac", "b.flac", "c.flac"}) {
        files.push_back(h.file(name));
    }
    openAndWait(c, files, true);
    h.send(fileLoaded(files[0].path()));
    CoverArt art;
    art.image = QImage(400, 400, QImage::Format_RGB32);
    art.image.fill(Qt::darkCyan);
    art.origin = "file";
    // The cover is filed under the path of the item just reported as loaded, so the viewer has a
    // picture to show when it is asked to open.
    c.covers()->applyCover(art, files[0].path());
    FakeViewerView view;
    c.viewer()->registerView(&view, &view);
    // Counts change signals, not items moved. One step may signal more than once, which is why the
    // last check asks for more than zero and not for exactly one.
    int steps = 0;
    QObject::connect(c.carousel(), &CarouselControl::carouselChanged, [&steps] { ++steps; });
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return monitor.keyDown(&event, nullptr);
    };

    // Ctrl+Y is a toggle: this press opens the viewer, and the same press further down starts its
    // closing.
    EXPECT_TRUE(press(Qt::Key_Y, Qt::ControlModifier));
    ASSERT_TRUE(c.viewer()->isOpen());
    view.landIn(*c.viewer());
    // Drops whatever signals came while opening and landing, so that the count speaks for the next
    // key alone.
    steps = 0;
    // The return value is true whether the viewer or the carousel takes the period, so only the
    // step count tells the two apart.
    EXPECT_TRUE(press(Qt::Key_Period)) << "the open viewer swallows the carousel's key";
    EXPECT_EQ(steps, 0);

    EXPECT_TRUE(press(Qt::Key_Y, Qt::ControlModifier));
    // closing() and isOpen() are both true at this point, so isOpen() alone can't decide who gets
    // the key. Both are asserted because the next press proves nothing unless the viewer is caught
    // in between.
    ASSERT_TRUE(c.viewer()->closing());
    ASSERT_TRUE(c.viewer()->isOpen()) << "the fly-out is still running";
    EXPECT_TRUE(press(Qt::Key_Period));
    EXPECT_GT(steps, 0) << "the leaving viewer handed the key on";
    // Ends the fly-out by hand; only after it does the viewer count as no longer open.
    view.landOut(*c.viewer());
    EXPECT_FALSE(c.viewer()->isOpen());
}
