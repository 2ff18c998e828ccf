// The main window under openbox, seen from outside: its minimum sizes, the mini window's size,
// place and "above" state, the way back, maximize in the mini window, full screen, and the one
// video surface kept (never re-created) across the mini window and back, and the pointer hiding
// with the chrome over a playing video; Ctrl+Shift+M typed with xdotool and the window manager's
// maximize request in the mini window; the keys of an open context menu.
#include "Support/MenuServicesFixture.h"
#include "Menus/QMenuBuilder.h"
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"
#include "WindowManagerRequest.h"

#include "App/KeyMonitor.h"
#include "App/Windows/MainWindowDelegate.h"
#include "App/Windows/MainWindowPort.h"
#include "App/Windows/SettingsWindow.h"
#include "App/Windows/WindowLevel.h"
#include "Engine/Video/VideoSurfaceView.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

QString wid(QWindow* window) {
    return QString::number(window->winId());
}

// The window's place and size as the X server has it: (x, y, width, height).
QRect geometry(QWindow* window) {
    const QString info = ShellDisplay::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), wid(window)});
    auto number = [&](const char* label) {
        const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
}

QString prop(QWindow* window, const char* name) {
    return ShellDisplay::run(QStringLiteral("xprop"), {QStringLiteral("-id"), wid(window), QString::fromLatin1(name)});
}

std::string text(const QRect& r) {
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

struct ShellWindow : MainWindowStage {
    ShellWindow() : MainWindowStage(QPoint(40, 40)) {
        QObject::connect(player->window(), &WindowControl::windowAboveRequested, player,
                         &WindowLevel::keepMainWindowAbove);
    }
    // The same for the way back: the window manager may keep its own idea of the place, so only
    // the size is compared.
    ::testing::AssertionResult finishRestore(const QSize& expected) {
        h.clock.advance(0.5);
        if (waitFor([&] { return geometry(window).size() == expected; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the window came back at " << text(geometry(window));
    }
    // Runs the resize animation of the controller's clock to its end and waits for the X server.
    ::testing::AssertionResult finishAnimation(const QRect& expected) {
        h.clock.advance(0.5);
        if (waitFor([&] { return geometry(window) == expected; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the window is at " << text(geometry(window)) << ", not " << text(expected);
    }
    // A window manager state (_NET_WM_STATE) shown or gone.
    ::testing::AssertionResult waitForState(const char* state, bool shown) {
        if (waitFor([&] { return prop(window, "_NET_WM_STATE").contains(QString::fromLatin1(state)) == shown; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << state << (shown ? " never came: " : " never went: ")
                                             << prop(window, "_NET_WM_STATE").toStdString();
    }
};

} // namespace

TEST(ShellWindow, MiniWindowSitsAtTheBottomRightAboveOtherWindowsAndComesBack) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ShellWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    PlayerController& player = *w.player;
    EXPECT_TRUE(prop(w.window, "WM_NORMAL_HINTS").contains(QStringLiteral("minimum size: 760 by 520")));
    const QRect normal = geometry(w.window);
    EXPECT_EQ(normal.size(), QSize(1540, 660));

    openAndWait(player, {w.h.file("song.mp3")}, true);
    player.window()->togglePinnedMini();
    ASSERT_TRUE(player.window()->isPinnedMini());
    // The screen is 1600 × 900 without panels: 24 points in from its bottom-right corner.
    ASSERT_TRUE(w.finishAnimation(QRect(1600 - 452 - 24, 900 - 156 - 24, 452, 156)));
    ASSERT_TRUE(w.waitForState("_NET_WM_STATE_ABOVE", true));
    EXPECT_TRUE(prop(w.window, "WM_NORMAL_HINTS").contains(QStringLiteral("minimum size: 340 by 152")));

    player.window()->togglePinnedMini();
    ASSERT_TRUE(w.finishRestore(normal.size()));
    ASSERT_TRUE(w.waitForState("_NET_WM_STATE_ABOVE", false));
    EXPECT_TRUE(prop(w.window, "WM_NORMAL_HINTS").contains(QStringLiteral("minimum size: 760 by 520")));
}

TEST(ShellWindow, MaximizeInTheMiniWindowBringsBackTheNormalWindow) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ShellWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    const QRect normal = geometry(w.window);
    w.player->window()->togglePinnedMini();
    ASSERT_TRUE(w.finishAnimation(QRect(1600 - 452 - 24, 900 - 156 - 24, 452, 156)));
    w.window->showMaximized();
    ASSERT_TRUE(waitFor([&] { return !w.player->window()->isPinnedMini(); })) << "maximize left the mini window on";
    ASSERT_TRUE(w.finishRestore(normal.size()));
    EXPECT_FALSE(prop(w.window, "_NET_WM_STATE").contains(QStringLiteral("MAXIMIZED")));
}

TEST(ShellWindow, TheWindowManagersMaximizeInTheMiniWindowBringsBackTheNormalWindow) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ShellWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    const QRect normal = geometry(w.window);
    w.player->window()->togglePinnedMini();
    ASSERT_TRUE(w.finishAnimation(QRect(1600 - 452 - 24, 900 - 156 - 24, 452, 156)));
    // What a desktop's maximize key does: the window manager is asked, not the window.
    ASSERT_TRUE(WindowManagerRequest::maximize(ShellDisplay::name(), w.window->winId()));
    ASSERT_TRUE(waitFor([&] { return !w.player->window()->isPinnedMini(); }))
        << "the window manager's maximize left the mini window on";
    ASSERT_TRUE(w.waitForState("MAXIMIZED", false));
    ASSERT_TRUE(w.finishRestore(normal.size()));
    EXPECT_TRUE(prop(w.window, "WM_NORMAL_HINTS").contains(QStringLiteral("minimum size: 760 by 520")));
    EXPECT_FALSE(prop(w.window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    // The normal window itself maximizes as usual.
    ASSERT_TRUE(WindowManagerRequest::maximize(ShellDisplay::name(), w.window->winId()));
    ASSERT_TRUE(w.waitForState("MAXIMIZED", true));
    EXPECT_FALSE(w.player->window()->isPinnedMini());
}

TEST(ShellWindow, CtrlShiftMTypedInTheWindowEntersAndLeavesTheMiniWindow) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ShellWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    (new KeyMonitor(*w.player, quarl::testing::shortcuts(*w.player), w.player))->install();
    const QRect normal = geometry(w.window);
    ShellDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), wid(w.window)});
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == w.window; })) << "the window never took the focus";
    const auto type = [](const char* keys) {
        ShellDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(keys)});
    };

    type("ctrl+shift+m");
    ASSERT_TRUE(waitFor([&] { return w.player->window()->isPinnedMini(); })) << "Ctrl+Shift+M did not enter the mini window";
    ASSERT_TRUE(w.finishAnimation(QRect(1600 - 452 - 24, 900 - 156 - 24, 452, 156)));
    ASSERT_TRUE(w.waitForState("_NET_WM_STATE_ABOVE", true));

    // The same keys in the mini window bring the normal window back; a plain M stays the mute key.
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == w.window; }))
        << "the mini window never took the focus";
    type("ctrl+shift+m");
    ASSERT_TRUE(waitFor([&] { return !w.player->window()->isPinnedMini(); })) << "Ctrl+Shift+M did not leave the mini window";
    ASSERT_TRUE(w.finishRestore(normal.size()));
    const bool muted = w.player->transport()->muted();
    type("m");
    ASSERT_TRUE(waitFor([&] { return w.player->transport()->muted() != muted; })) << "M did not mute";
    EXPECT_FALSE(w.player->window()->isPinnedMini());
}

TEST(ShellWindow, FullScreenReachesTheWindowManagerAndTheController) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ShellWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    openAndWait(*w.player, {w.h.file("film.mkv")}, true);
    w.player->window()->toggleFullScreen();
    ASSERT_TRUE(w.waitForState("_NET_WM_STATE_FULLSCREEN", true));
    ASSERT_TRUE(waitFor([&] { return geometry(w.window) == QRect(0, 0, 1600, 900); }))
        << "full screen at " << text(geometry(w.window));
    w.player->window()->syncWindowFullScreen();
    EXPECT_TRUE(w.player->window()->windowFullScreen());
    // The mini window from full screen: full screen is left first, the mini window follows 0.9 s later.
    w.player->window()->togglePinnedMini();
    ASSERT_TRUE(w.waitForState("_NET_WM_STATE_FULLSCREEN", false));
    EXPECT_FALSE(w.player->window()->isPinnedMini());
    w.h.clock.advance(0.91);
    EXPECT_TRUE(w.player->window()->isPinnedMini());
}

TEST(ShellWindow, TheOneVideoSurfaceStaysTheSameAcrossTheMiniWindowAndBack) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ShellWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    PlayerController& player = *w.player;
    const Url film = w.h.file("film.mkv");
    openAndWait(player, {film}, true);
    w.h.send(fileLoaded(film.path()));
    w.h.send(property("video-out-params/aspect", 2.0));
    QTest::qWait(50);
    // The video surfaces in the window's item tree.
    std::function<int(QQuickItem*)> count = [&](QQuickItem* item) {
        int n = qobject_cast<VideoSurfaceView*>(item) ? 1 : 0;
        for (QQuickItem* child : item->childItems()) {
            n += count(child);
        }
        return n;
    };
    auto surfaces = [&] { return count(w.window->contentItem()); };
    QQuickItem* host = w.window->findChild<QQuickItem*>(QStringLiteral("videoHost"));
    ASSERT_NE(host, nullptr);
    QQuickItem* slotItem = w.surface->parentItem();
    ASSERT_NE(slotItem, nullptr);
    EXPECT_EQ(slotItem->objectName(), "videoSlot");
    EXPECT_EQ(surfaces(), 1);
    EXPECT_TRUE(host->property("surfaceVisible").toBool());
    const QRectF large = host->property("slotRect").toRectF();
    const QRect normal = geometry(w.window);

    player.window()->togglePinnedMini();
    ASSERT_TRUE(w.finishAnimation(QRect(1600 - 520 - 24, 900 - 260 - 24, 520, 260)));
    ASSERT_TRUE(waitFor([&] { return host->property("slotRect").toRectF() == QRectF(0, 0, 520, 260); }))
        << "the mini window's video slot is " << text(host->property("slotRect").toRectF().toRect());
    EXPECT_EQ(host->property("slotRadius").toDouble(), 14);
    EXPECT_EQ(w.surface->parentItem(), slotItem) << "the same surface in the same host";
    EXPECT_EQ(surfaces(), 1);

    player.window()->togglePinnedMini();
    ASSERT_TRUE(w.finishRestore(normal.size()));
    ASSERT_TRUE(waitFor([&] { return host->property("slotRect").toRectF() == large; }))
        << "the video slot came back at " << text(host->property("slotRect").toRectF().toRect());
    EXPECT_EQ(w.surface->parentItem(), slotItem);
    EXPECT_EQ(surfaces(), 1);
}

TEST(ShellWindow, ThePointerHidesWithTheChromeOverAPlayingVideoUntilTheMouseMoves) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ShellWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    PlayerController& player = *w.player;
    const Url film = w.h.file("film.mkv");
    openAndWait(player, {film}, true);
    w.h.send(fileLoaded(film.path()));
    ASSERT_TRUE(player.transport()->isPlaying());
    QObject* hider = w.window->findChild<QObject*>(QStringLiteral("pointerHider"));
    ASSERT_NE(hider, nullptr);
    const QPoint middle = geometry(w.window).center();
    const auto moveTo = [](QPoint p) {
        ShellDisplay::run(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    };
    moveTo(middle);
    const auto blank = [] {
        return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BlankCursor;
    };

    // 2.5 s without activity: the chrome and the pointer hide together.
    player.window()->pokeChrome();
    EXPECT_FALSE(blank());
    w.h.clock.advance(2.6);
    ASSERT_FALSE(player.window()->chromeVisible());
    EXPECT_TRUE(hider->property("pointerHidden").toBool());
    EXPECT_TRUE(blank());

    // Pausing shows the chrome, but the pointer stays hidden until the mouse moves.
    w.h.send(flagProperty("pause", true));
    ASSERT_TRUE(player.window()->chromeVisible());
    EXPECT_TRUE(blank());
    moveTo(middle + QPoint(30, 20));
    ASSERT_TRUE(waitFor([&] { return !hider->property("pointerHidden").toBool(); })) << "the pointer stayed hidden";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Music never hides it: the chrome stays up.
    const Url song = w.h.file("song.mp3");
    openAndWait(player, {song}, true);
    w.h.send(fileLoaded(song.path()));
    ASSERT_TRUE(player.transport()->isPlaying());
    player.window()->pokeChrome();
    w.h.clock.advance(2.6);
    EXPECT_TRUE(player.window()->chromeVisible());
    EXPECT_FALSE(hider->property("pointerHidden").toBool());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// An open context menu takes its own keys: Down moves in the menu instead of lowering the volume,
// and Escape closes the menu instead of leaving the A-B loop.
TEST(ShellWindow, AnOpenContextMenuTakesItsKeys) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ShellWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    (new KeyMonitor(*w.player, quarl::testing::shortcuts(*w.player), w.player))->install();
    const Url song = w.h.file("song.flac");
    openAndWait(*w.player, {song}, true);
    w.h.engine->doubles["duration"] = 200;
    w.h.send(fileLoaded(song.path()));
    w.player->loop()->setLoopRange(10, 20, true);
    const double volume = w.player->transport()->volume();
    ShellDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), wid(w.window)});
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == w.window; })) << "the window never took the focus";
    const auto xdotool = [](const QStringList& args) { ShellDisplay::run(QStringLiteral("xdotool"), args); };
    const QRect frame = geometry(w.window);
    // The secondary click is aimed again until a menu is open.
    bool opened = false;
    for (int attempt = 0; attempt < 6 && !opened; ++attempt) {
        xdotool({QStringLiteral("mousemove"), QString::number(frame.center().x()), QString::number(frame.center().y())});
        xdotool({QStringLiteral("click"), QStringLiteral("3")});
        opened = waitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000);
    }
    ASSERT_TRUE(opened) << "a secondary click on the window opened no menu";
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    ASSERT_TRUE(waitFor([&] { return menu->activeAction() != nullptr; })) << "Down did not reach the menu";
    EXPECT_DOUBLE_EQ(w.player->transport()->volume(), volume) << "Down lowered the volume under the menu";
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() == nullptr; })) << "Escape did not close the menu";
    EXPECT_TRUE(w.player->loop()->abA() && w.player->loop()->abB()) << "Escape left the loop, not the menu";
    EXPECT_DOUBLE_EQ(w.player->transport()->volume(), volume);
    // With the menu gone the keys are the player's again.
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitFor([&] { return !w.player->loop()->abA(); })) << "Escape did not leave the loop once the menu had gone";
}

// A context menu entry whose command runs a modal panel ("添加歌曲…"): the panel's own event loop
// runs inside the menu's event handler, so the menu must outlive that loop; deleted in it, the
// handler went on in freed memory and the player crashed once the panel closed.
TEST(ShellWindow, AContextMenuEntryThatOpensAPanelLeavesTheMenuAliveUntilItsHandlerReturns) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ShellWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    ShellDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), wid(w.window)});
    ASSERT_TRUE(waitFor([&] { return QGuiApplication::focusWindow() == w.window; })) << "the window never took the focus";
    const QRect frame = geometry(w.window);
    bool opened = false;
    for (int attempt = 0; attempt < 6 && !opened; ++attempt) {
        xdotool({QStringLiteral("mousemove"), QString::number(frame.center().x()), QString::number(frame.center().y())});
        xdotool({QStringLiteral("click"), QStringLiteral("3")});
        opened = waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, 5000);
    }
    ASSERT_TRUE(opened) << "a secondary click on the window opened no menu";
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* add = nullptr;
    for (QAction* action : menu->actions()) {
        add = QMenuBuilder::titleOf(*action) == QStringLiteral("添加歌曲…") ? action : add;
    }
    ASSERT_NE(add, nullptr) << "no 添加歌曲… in the window's menu";

    // The panel answers with a song after its loop has run a while.
    const Url song = w.h.file("song.mp3");
    bool menuAliveInThePanel = false;
    w.h.panels->openAnswers.push_back(std::vector<Url>{song});
    w.h.panels->whileChoosing = [&] {
        QTest::qWait(300);
        menuAliveInThePanel = !menu.isNull();
    };
    const QPoint entry = menu->mapToGlobal(menu->actionGeometry(add).center());
    xdotool({QStringLiteral("mousemove"), QString::number(entry.x()), QString::number(entry.y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitFor([&] { return w.h.panels->opens.size() == 1; })) << "the entry opened no panel";
    EXPECT_TRUE(menuAliveInThePanel) << "the menu was deleted inside the panel's loop while its handler ran";
    EXPECT_TRUE(waitFor([&] { return w.player->queue().items().size() == 1; })) << "the chosen song was not added";
    EXPECT_TRUE(waitFor([] { return QApplication::activePopupWidget() == nullptr; })) << "the menu stayed open";
}

// The settings window comes up centred on the main window, not where the window manager would put
// a new window (its top-left corner), and stays on the screen.
TEST(ShellWindow, TheSettingsWindowOpensCentredOnTheMainWindow) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    ShellWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    QQmlComponent component(w.engine.get(), QUrl(QStringLiteral("qrc:/QuarlPlayer/qml/Settings/Settings.qml")));
    std::unique_ptr<QObject> made(
        component.createWithInitialProperties({{QStringLiteral("player"), QVariant::fromValue(w.player)}}));
    auto* settings = qobject_cast<QQuickWindow*>(made.get());
    ASSERT_NE(settings, nullptr) << component.errorString().toStdString();
    ASSERT_EQ(SettingsWindow::find(), settings);
    // The main window first reaches its size: under load the window manager may still be growing it.
    QRect main;
    ASSERT_TRUE(waitFor([&] {
        const QRect now = geometry(w.window);
        const bool held = now.isValid() && now == main;
        main = now;
        if (!held) {
            QTest::qWait(250);
        }
        return held;
    }));

    // What the menu's "设置…" asks for.
    SettingsWindow::present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    const auto centred = [&] {
        main = geometry(w.window);
        const QPoint off = geometry(settings).center() - main.center();
        return std::abs(off.x()) <= 24 && std::abs(off.y()) <= 40;
    };
    EXPECT_TRUE(waitFor(centred)) << "the settings window is at " << text(geometry(settings)) << ", the main window at "
                                    << text(main);
    const QRect screen(0, 0, 1600, 900);
    EXPECT_TRUE(screen.contains(geometry(settings))) << text(geometry(settings));
}
