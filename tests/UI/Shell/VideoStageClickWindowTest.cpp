// Clicks on the video picture of the stage in the real main window under openbox, with real
// clicks (xdotool): a single click on the picture leaves the stage as it is, a double click puts
// the window in full screen with the stage still showing.
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"

#include "Support/Opening.h"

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

QString wmState(QWindow* window) {
    return ShellDisplay::run(QStringLiteral("xprop"),
                             {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_STATE")});
}

} // namespace

TEST(VideoStageClicks, ASingleClickOnThePictureKeepsTheStageAndADoubleClickGoesFullScreen) {
    if (!ShellDisplay::available()) {
        GTEST_SKIP() << "needs Xvfb and openbox (tools/deps.sh installs them)";
    }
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
    ASSERT_TRUE(waitUntil([&] { return releases.count >= 1; })) << "the click never reached the window";
    QTest::qWait(0);
    EXPECT_TRUE(player.window()->videoStageOpen()) << "a single click on the picture left the video stage";
    EXPECT_FALSE(player.window()->videoStageDismissed());

    // Far enough from the first click that it does not pair with it.
    ASSERT_TRUE(moveOnto(w.window, picture, {0.7, 0.5}));
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] {
        return wmState(w.window).contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN"));
    })) << "a double click on the picture did not put the window in full screen";
    EXPECT_TRUE(player.window()->videoStageOpen()) << "the double click left the video stage";
}
