// Clicks on the video picture of the stage in the real main window under openbox, with real
// clicks (xdotool): a single click on the picture leaves the stage as it is, a double click puts
// the window in full screen with the stage still showing, and Escape after it always leaves the
// full screen first, however soon it comes.
#include "Support/MenuServicesFixture.h"
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"

#include "App/KeyMonitor.h"
#include "Support/Opening.h"
#include "Player/Window/WindowControl.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Counts the left-button releases the window receives.
struct Releases : QObject {
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            ++count;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Counts the Escape presses the window receives.
struct EscapePresses : QObject {
    int count = 0;
    QObject* window = nullptr;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
            !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            ++count;
        }
        return QObject::eventFilter(watched, event);
    }
};

QString wmState(QWindow* window) {
    return ShellDisplay::run(QStringLiteral("xprop"),
                             {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_STATE")});
}

} // namespace

TEST(VideoStageClicks, ASingleClickOnThePictureKeepsTheStageAndADoubleClickGoesFullScreen) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MainWindowStage w(QPoint(40, 40));
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    PlayerController& player = *w.player;
    // The application's wiring of the picture's double click.
    w.surface->onDoubleClick = [&player] { player.window()->videoDoubleClicked(); };
    const Url film = w.h.file("film.mkv");
    openAndWait(player, {film}, true);
    w.h.send(fileLoaded(film.path()));
    w.h.send(property("video-out-params/aspect", 16.0 / 9.0));
    ASSERT_TRUE(player.window()->videoStageOpen());
    QQuickItem* picture = waitShown(w.window->contentItem(), QStringLiteral("stageVideoSlot"));
    ASSERT_NE(picture, nullptr);
    // Past the moment after entering the stage in which a double click is not taken.
    w.h.clock.advance(1.0);

    Releases releases;
    w.window->installEventFilter(&releases);
    ASSERT_TRUE(clickOn(w.window, picture, 1, {0.3, 0.5}));
    ASSERT_TRUE(waitFor([&] { return releases.count >= 1; })) << "the click never reached the window";
    QTest::qWait(0);
    EXPECT_TRUE(player.window()->videoStageOpen()) << "a single click on the picture left the video stage";
    EXPECT_FALSE(player.window()->videoStageDismissed());

    // Far enough from the first click that it does not pair with it.
    ASSERT_TRUE(moveOnto(w.window, picture, {0.7, 0.5}));
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
    ASSERT_TRUE(waitFor([&] {
        return wmState(w.window).contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN"));
    })) << "a double click on the picture did not put the window in full screen";
    EXPECT_TRUE(player.window()->videoStageOpen()) << "the double click left the video stage";
}

TEST(VideoStageClicks, EscapeAfterADoubleClickAlwaysLeavesFullScreenFirst) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MainWindowStage w(QPoint(40, 40));
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    PlayerController& player = *w.player;
    (new KeyMonitor(player, quarl::testing::shortcuts(player), &player))->install();
    int doubleClicks = 0;
    w.surface->onDoubleClick = [&player, &doubleClicks] {
        ++doubleClicks;
        player.window()->videoDoubleClicked();
    };
    const Url film = w.h.file("film.mkv");
    openAndWait(player, {film}, true);
    w.h.send(fileLoaded(film.path()));
    w.h.send(property("video-out-params/aspect", 16.0 / 9.0));
    ASSERT_TRUE(player.window()->videoStageOpen());
    QQuickItem* picture = waitShown(w.window->contentItem(), QStringLiteral("stageVideoSlot"));
    ASSERT_NE(picture, nullptr);
    w.h.clock.advance(1.0);
    // Seen before the key monitor takes it (the filter installed last runs first).
    EscapePresses escapes;
    escapes.window = w.window;
    QCoreApplication::instance()->installEventFilter(&escapes);
    ShellDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QString::number(w.window->winId())});
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == w.window; }));

    auto fullScreen = [&] { return wmState(w.window).contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN")); };
    const QStringList doubleClick{QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                  QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")};
    struct Case {
        const char* what;
        // Escape in the same burst as the double click, before the window manager has answered.
        bool atOnce;
    };
    const Case cases[] = {
        {"Escape once the window manager shows full screen", false},
        {"Escape right behind the double click", true},
        {"Escape right behind the double click, again", true},
    };
    double x = 0.3;
    for (const Case& c : cases) {
        // Each double click lands apart from the one before, so the two never pair. The stage's
        // picture is found afresh: a stage left and entered again has a new one.
        picture = waitShown(w.window->contentItem(), QStringLiteral("stageVideoSlot"));
        ASSERT_NE(picture, nullptr) << c.what;
        ASSERT_TRUE(moveOnto(w.window, picture, {x, 0.5})) << c.what;
        x += 0.2;
        const int clicksBefore = doubleClicks;
        const int escapesBefore = escapes.count;
        QStringList burst = doubleClick;
        if (c.atOnce) {
            burst << QStringLiteral("key") << QStringLiteral("--delay") << QStringLiteral("0") << QStringLiteral("Escape");
            xdotool(burst);
        } else {
            xdotool(burst);
            ASSERT_TRUE(waitFor(fullScreen)) << c.what << ": the double click did not put the window in full screen";
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        }
        ASSERT_TRUE(waitFor([&] { return doubleClicks > clicksBefore && escapes.count > escapesBefore; }))
            << c.what << ": the double click or the Escape never reached the window";
        // Settled: the window manager, the window and the player's mirror agree.
        auto settled = [&] {
            const bool wm = fullScreen();
            return wm == w.window->windowStates().testFlag(Qt::WindowFullScreen) &&
                   wm == player.window()->windowFullScreen();
        };
        ASSERT_TRUE(waitFor([&] { return settled() && !fullScreen(); }))
            << c.what << ": the window stayed in full screen";
        // One layer per press: the stage under the full screen is still there.
        ASSERT_TRUE(player.window()->videoStageOpen()) << c.what << ": Escape left the stage instead of the full screen";
        w.h.clock.advance(1.0);
    }
}
