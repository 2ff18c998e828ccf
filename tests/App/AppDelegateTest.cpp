// The application delegate over the test doubles: launch files, launch switches, shutdown order,
// the close setting and the 21:9 window adoption.
#include "App/AppDelegate.h"
#include "App/QuarlPlayerApp.h"
#include "System/Prefs/LaunchArguments.h"

#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include "PlayerCore/Audio/EQPreset.h"
#include "PlayerCore/Documents/PlaylistLibraryStore.h"
#include "PlayerCore/Documents/SessionStore.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Settings/SettingsControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

struct Delegate {
    Harness h;
    std::vector<std::string> steps;
    std::unique_ptr<AppDelegate> app;

    explicit Delegate(LaunchSwitches switches = {}) {
        AppDelegate::Services services;
        services.clock = &h.clock;
        services.prefs = &h.prefs;
        services.makePlayer = [this] { return h.build(); };
        services.releaseVideo = [this] {
            steps.push_back(std::filesystem::exists(h.path("support/session.json"))
                                ? "video (session saved)"
                                : "video (nothing saved)");
        };
        services.switches = std::move(switches);
        app = std::make_unique<AppDelegate>(std::move(services));
    }
    PlayerController& player() { return app->player(); }
};

} // namespace

TEST(AppDelegate, FilesThatStartedTheApplicationOpenOnceAtLaunch) {
    Delegate d;
    Url a = d.h.file("a.mp3");
    Url b = d.h.file("b.mp3");
    d.app->receive({a});
    d.app->receive({b});
    EXPECT_EQ(d.player().queueCount(), 0);
    d.app->applicationDidFinishLaunching();
    EXPECT_EQ(d.player().queueCount(), 2);
    EXPECT_EQ(d.player().hud()->message()->text, "已添加 2 项");
    EXPECT_TRUE(d.player().transport()->hasMedia());

    // After launch a burst is batched: one open 0.15 s after the last arrival.
    Url c = d.h.file("c.mp3");
    d.app->receive({c});
    EXPECT_EQ(d.player().queueCount(), 2);
    d.h.clock.advance(0.16);
    EXPECT_EQ(d.player().queueCount(), 3);
}

// Every form a file can take on the command line reaches the queue as its one absolute, lexically
// normal path, through the calls the launch makes: the arguments read, their files made, handed to
// the delegate and opened when launch finishes.
TEST(AppDelegate, EachFormOfALaunchFileIsQueuedAtItsAbsolutePath) {
    Delegate d;
    d.h.file("here/a.mp3");
    d.h.file("here/b.mp3");
    d.h.file("here/sub/c.mp3");
    d.h.file("here/d e.mp3");
    d.h.file("here/f.mp3");
    d.h.file("other/g.mp3");
    const std::string here = d.h.path("here").string();
    const std::string other = d.h.path("other").string();
    const struct {
        std::string argument;
        std::optional<std::string> file; // the path made of it, none when it names no file
    } cases[] = {
        {"a.mp3", here + "/a.mp3"},
        {"./sub/../b.mp3", here + "/b.mp3"},
        {"sub//c.mp3", here + "/sub/c.mp3"},
        {"file://" + here + "/d%20e.mp3", here + "/d e.mp3"},
        {"file://" + here + "/d e.mp3", here + "/d e.mp3"},
        {"file:f.mp3", here + "/f.mp3"},
        {other + "/./g.mp3", other + "/g.mp3"},
        {"/" + other + "/../other/g.mp3", other + "/g.mp3"},
        // Not a file, and not passed on: a percent-encoded NUL would cut the path, and nothing
        // is no name.
        {"file://" + here + "/a.mp3%00.flac", std::nullopt},
        {"", std::nullopt},
        {"file:", std::nullopt},
        // Only "file:" texts are addresses; any other text is a path, one that names nothing here.
        {"https://radio.example/live.mp3", here + "/https:/radio.example/live.mp3"},
        {"-startTab", here + "/-startTab"},
    };
    std::vector<std::string> arguments{"quarlplayer", "--"};
    std::vector<std::string> made;
    std::vector<std::string> queued;
    for (const auto& c : cases) {
        arguments.push_back(c.argument);
        if (c.file) {
            made.push_back(*c.file);
            if (std::filesystem::exists(*c.file)) {
                queued.push_back(*c.file);
            }
        }
    }
    const std::vector<Url> files = QuarlPlayerApp::launchFiles(LaunchArguments::parse(arguments).files(), here);
    std::vector<std::string> paths;
    for (const Url& file : files) {
        paths.push_back(file.path());
        EXPECT_EQ(file, Url::fromFilePath(file.path())) << file.absoluteString();
    }
    EXPECT_EQ(paths, made);

    d.app->receive(files);
    d.app->applicationDidFinishLaunching();
    std::vector<std::string> items;
    for (const MediaItem& item : d.player().queue().items()) {
        items.push_back(item.url.path());
    }
    EXPECT_EQ(items, queued);
    ASSERT_TRUE(d.player().current());
    EXPECT_EQ(d.player().currentTitle(), QStringLiteral("a"));
}

TEST(AppDelegate, LaunchSwitchesApplyExactlyAndOnTime) {
    LaunchSwitches switches;
    switches.startTab = "equalizer";
    switches.startTheme = "midnight";
    switches.startMuted = true;
    switches.applyPreset = EQPreset::builtIns().at(2).id;
    switches.startLifted = true;
    Delegate d(switches);
    d.app->applicationDidFinishLaunching();
    auto& c = d.player();
    EXPECT_EQ(c.window()->tab(), MainTab::equalizer);
    EXPECT_EQ(c.theme()->theme(), AppTheme::midnight);
    EXPECT_EQ(d.h.prefs.text("theme"), std::optional<std::string>("midnight"));
    EXPECT_TRUE(c.transport()->muted());
    EXPECT_EQ(c.hud()->message()->text, "静音");
    d.h.clock.advance(0.99);
    EXPECT_NE(c.audio()->eq().presetID, std::optional<std::string>(switches.applyPreset));
    d.h.clock.advance(0.02);
    EXPECT_EQ(c.audio()->eq().presetID, std::optional<std::string>(switches.applyPreset));
    EXPECT_FALSE(c.window()->isLifted());
    d.h.clock.advance(0.5);
    EXPECT_TRUE(c.window()->isLifted());
}

TEST(AppDelegate, SwitchesThatNameNothingAreIgnored) {
    LaunchSwitches switches;
    switches.startTab = "Equalizer";
    switches.startTheme = "Midnight";
    switches.applyPreset = "no-such-preset";
    Delegate d(switches);
    d.app->applicationDidFinishLaunching();
    auto& c = d.player();
    EXPECT_EQ(c.window()->tab(), MainTab::nowPlaying);
    EXPECT_EQ(c.theme()->theme(), AppTheme::system);
    EXPECT_FALSE(d.h.prefs.contains("theme"));
    d.h.clock.advance(2);
    EXPECT_EQ(c.audio()->eq().presetID, std::optional<std::string>("flat"));
    EXPECT_FALSE(c.audio()->eq().enabled);
}

TEST(AppDelegate, ShutdownSavesFirstThenFreesTheVideoThenEndsTheEngine) {
    Delegate d;
    d.app->applicationDidFinishLaunching();
    auto& c = d.player();
    openAndWait(c, {d.h.file("long.flac")}, true);
    d.h.engine->doubles["duration"] = 300;
    c.transport()->handle(fileLoaded(d.h.path("long.flac").string()));
    c.transport()->seekTo(120);
    d.h.clock.advance(0.05);
    ASSERT_FALSE(std::filesystem::exists(d.h.path("support/session.json")));
    d.app->terminate();
    d.app->applicationWillTerminate(); // the quit that follows runs it again: nothing happens
    EXPECT_EQ(d.steps, (std::vector<std::string>{"video (session saved)"}));
    EXPECT_EQ(d.h.engine->shutdowns, 1);
    SessionState saved = SessionStore::load(d.h.path("support/session.json")).value;
    EXPECT_EQ(saved.queue.items().size(), 1u);
    EXPECT_EQ(saved.resume.position(TransportControl::fileKey(saved.queue.items()[0])),
              std::optional<double>(120));
    EXPECT_TRUE(std::filesystem::exists(d.h.path("support/play-history.json")));
}

// A launch file that is not there: the message comes while the windows still load, and once
// the main window is on screen it is shown again for its whole time.
TEST(AppDelegate, TheLaunchFilesMessageIsShownOnceTheWindowIsOnScreen) {
    Delegate d;
    d.app->receive({Url::fromFilePath(d.h.path("gone.flac").string())});
    d.app->applicationDidFinishLaunching();
    ASSERT_TRUE(d.player().hud()->message());
    EXPECT_EQ(d.player().hud()->message()->text, "没有可播放的文件");
    // Loading the windows takes longer than the message stays.
    d.h.clock.advance(1.5);
    EXPECT_FALSE(d.player().hud()->message());

    QWindow window;
    window.setObjectName("main");
    window.resize(400, 300);
    QCoreApplication::processEvents(); // the launch handler's queued window step
    EXPECT_FALSE(d.player().hud()->message());
    window.show();
    while (!window.isExposed()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(d.player().hud()->message());
    EXPECT_EQ(d.player().hud()->message()->symbol, "exclamationmark.circle");
    EXPECT_EQ(d.player().hud()->message()->text, "没有可播放的文件");
    d.h.clock.advance(1.2);
    EXPECT_TRUE(d.player().hud()->message());
    d.h.clock.advance(0.2);
    EXPECT_FALSE(d.player().hud()->message());

    // Only the launch's: a later message is not repeated by another exposure.
    d.player().hud()->show("info.circle", "之后");
    d.h.clock.advance(1.5);
    window.hide();
    window.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(d.player().hud()->message());
}

TEST(AppDelegate, CloseQuitsOnlyWhenTheSettingSaysQuit) {
    Delegate d;
    EXPECT_TRUE(d.app->applicationShouldTerminateAfterLastWindowClosed());
    d.player().settings()->setCloseAction(WindowCloseAction::minimize);
    EXPECT_FALSE(d.app->applicationShouldTerminateAfterLastWindowClosed());
}

TEST(AppDelegate, TheWindowsCloseEventMinimizesOrQuitsBySetting) {
    Delegate d;
    d.app->applicationDidFinishLaunching();
    QWindow window;
    window.setObjectName("main");
    window.resize(400, 300);
    window.show();
    d.app->styleWindows();
    QSignalSpy quits(d.app.get(), &AppDelegate::quitRequested);

    // The close button sends the window a close event; with "minimize" it only minimizes.
    d.player().settings()->setCloseAction(WindowCloseAction::minimize);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowStates() & Qt::WindowMinimized);
    EXPECT_EQ(quits.count(), 0);
    EXPECT_TRUE(d.steps.empty());

    // With "quit" the window closes and the application terminates, saving first.
    window.showNormal();
    d.player().settings()->setCloseAction(WindowCloseAction::quit);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(quits.count(), 1);
    EXPECT_EQ(d.steps, (std::vector<std::string>{"video (session saved)"}));
}

TEST(AppDelegate, TheOldDefaultWindowIsAdoptedTo21By9OnLargeScreens) {
    const QRect old(100, 100, 1180, 760);
    EXPECT_EQ(AppDelegate::adoptedFrame(old, false, QRect(0, 0, 1920, 1050)), QRect(190, 195, 1540, 660));
    // Odd sizes centre on whole points, halves away from zero.
    EXPECT_EQ(AppDelegate::adoptedFrame(old, false, QRect(0, 25, 1541, 1001)), QRect(1, 196, 1540, 660));
    EXPECT_EQ(AppDelegate::adoptedFrame(QRect(0, 0, 1300, 800), false, QRect(0, 0, 1920, 1080)),
              std::nullopt);
    EXPECT_EQ(AppDelegate::adoptedFrame(old, false, QRect(0, 0, 1440, 900)), std::nullopt);
    EXPECT_EQ(AppDelegate::adoptedFrame(old, true, QRect(0, 0, 1920, 1080)), std::nullopt);
    EXPECT_EQ(AppDelegate::adoptedFrame(old, false, std::nullopt), std::nullopt);
}

// User playlists: an edit made just before quitting is in the playlist document afterwards.
TEST(AppDelegate, QuittingRightAfterAPlaylistEditKeepsTheEdit) {
    Delegate d;
    d.app->applicationDidFinishLaunching();
    auto& c = d.player();
    const std::string id = c.library()->createPlaylist(std::vector<MediaItem>{MediaItem(d.h.file("kept.flac"))});
    d.h.clock.advance(0.1); // the playlist's delayed save is 0.3 s away
    ASSERT_FALSE(std::filesystem::exists(c.places().library));
    d.app->terminate();
    const PlaylistLibrary saved = PlaylistLibraryStore::load(c.places().library).value;
    ASSERT_EQ(saved.lists.size(), 1u);
    EXPECT_EQ(saved.lists[0].id, id);
    EXPECT_EQ(saved.lists[0].items.size(), 1u);
}
