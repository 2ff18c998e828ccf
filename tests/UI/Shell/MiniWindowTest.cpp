// The mini window's seek bars in the real main window under openbox, with real clicks (xdotool):
// in the music layout it lies under the titles and above the transport, rises while the pointer
// is over the window and seeks where clicked; in the video layout it sits in the capsule of
// controls at the picture's bottom, between the skip and the leave buttons, and seeks where clicked;
// its skip forward button steps by the seek step setting.
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"

#include "Support/Opening.h"
#include "Player/Hud/HudControl.h"
#include "Player/Settings/SettingsControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace quarl;
using namespace quarl::testing;

namespace {

struct MiniWindow : MainWindowStage {
    MiniWindow() : MainWindowStage(QPoint(40, 40)) {}
    QQuickItem* item(const char* name) const { return shownItem(window->contentItem(), QString::fromLatin1(name)); }
    // Opens `file` with a duration of 200 s (a video with the picture's aspect) and enters the
    // mini window, which takes `size`.
    ::testing::AssertionResult enterMini(const char* file, QSize size, double aspect = 0) {
        const Url url = h.file(file);
        openAndWait(*player, {url}, true);
        h.engine->doubles["duration"] = 200;
        h.send(fileLoaded(url.path()));
        h.send(property("duration", 200.0));
        if (aspect > 0) {
            h.send(property("video-out-params/aspect", aspect));
        }
        player->window()->togglePinnedMini();
        h.clock.advance(0.5); // the resize motion runs on the controller's clock
        if (waitFor([&] { return window->size() == size; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the mini window is " << window->width() << "×" << window->height();
    }
    // A click at a fraction of the bar's width seeks there (the fake engine stays where it is sent).
    void expectSeekAt(QQuickItem* bar, double fraction) {
        const double wanted = 200 * fraction;
        const double tolerance = 200 * 2 / bar->width(); // two points of the bar
        ASSERT_TRUE(clickUntil(
            window, bar, [&] { return std::abs(player->transport()->position() - wanted) <= tolerance; }, 1,
            QPointF(fraction, 0.5)))
            << "a click at " << fraction << " of the bar left the position at "
            << player->transport()->position();
        const auto& seeks = h.engine->asyncCommands;
        ASSERT_FALSE(seeks.empty());
        EXPECT_EQ(seeks.back().at(0), "seek");
        EXPECT_NEAR(std::stod(seeks.back().at(1)), wanted, tolerance);
    }
    // Forward to three quarters, then back to a quarter.
    void expectSeeksWhereClicked(QQuickItem* bar) {
        ASSERT_NO_FATAL_FAILURE(expectSeekAt(bar, 0.75));
        ASSERT_NO_FATAL_FAILURE(expectSeekAt(bar, 0.25));
    }
};

} // namespace

TEST(MiniWindow, TheMusicLayoutHasASeekBarThatRisesUnderThePointerAndSeeks) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MiniWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    ASSERT_TRUE(w.enterMini("song.mp3", QSize(452, 156)));
    // Once the mini layout is drawn at the window's new size.
    QQuickItem* bar = nullptr;
    ASSERT_TRUE(waitFor([&] { return (bar = w.item("miniSeekBar")) != nullptr && sceneRect(bar).right() == 452 - 16; }))
        << "no seek bar along the mini window's right column";
    QSignalSpy drawn(w.window, &QQuickWindow::frameSwapped);
    w.window->update();
    drawn.wait();

    // Under the titles, above the transport, across the right column.
    const QRectF barRect = sceneRect(bar);
    const QRectF title = sceneRect(w.item("miniTitle"));
    const QRectF play = sceneRect(w.item("miniPlayButton"));
    const QRectF cover = sceneRect(w.item("miniCover"));
    EXPECT_GE(barRect.top(), w.item("miniArtist") ? sceneRect(w.item("miniArtist")).bottom() : title.bottom());
    EXPECT_LE(barRect.bottom(), play.top());
    EXPECT_EQ(barRect.left(), title.left());
    EXPECT_EQ(barRect.left(), cover.right() + 14);
    EXPECT_EQ(barRect.right(), 452 - 16);
    EXPECT_EQ(barRect.height(), 14);

    // Raised while the pointer is anywhere over the window, flat once it leaves.
    moveOnto(w.window, w.item("miniRemaining"));
    ASSERT_TRUE(waitFor([&] { return bar->property("expanded").toBool(); })) << "the bar did not rise under the pointer";
    xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
    ASSERT_TRUE(waitFor([&] { return !bar->property("expanded").toBool(); })) << "the bar stayed raised";

    ASSERT_NO_FATAL_FAILURE(w.expectSeeksWhereClicked(bar));
    keepShot(w.window, QStringLiteral("mini-music.png"));
}

TEST(MiniWindow, TheVideoLayoutHasASeekBarInItsControlsThatSeeks) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MiniWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    // A 2:1 picture: the mini window is 520 wide and 260 tall.
    ASSERT_TRUE(w.enterMini("film.mkv", QSize(520, 260), 2.0));
    // The controls show while the pointer is over the window; once they have slid into place.
    moveOnto(w.window, w.window->contentItem(), QPointF(0.5, 0.3));
    QQuickItem* capsule = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return (capsule = w.item("miniVideoControls")) != nullptr && capsule->opacity() == 1 &&
               sceneRect(capsule).bottom() == 260 - 10;
    })) << "the controls never came up at the picture's bottom edge";
    QQuickItem* bar = w.item("miniVideoSeekBar");
    ASSERT_NE(bar, nullptr) << "no seek bar in the mini window's video controls";
    EXPECT_EQ(w.item("miniSeekBar"), nullptr) << "the music layout's bar shows over a video";

    // In the capsule, 48 high and centred at the bottom: the bar 180 wide and 14 high on the
    // capsule's middle line, after the skip forward button and before the leave button.
    const QRectF capsuleRect = sceneRect(capsule);
    const QRectF barRect = sceneRect(bar);
    EXPECT_EQ(capsuleRect.height(), 48);
    EXPECT_EQ(capsuleRect.center().x(), 260);
    EXPECT_TRUE(capsuleRect.contains(barRect));
    EXPECT_EQ(barRect.width(), 180);
    EXPECT_EQ(barRect.height(), 14);
    EXPECT_EQ(barRect.center().y(), capsuleRect.center().y());
    EXPECT_EQ(barRect.left(), sceneRect(w.item("miniVideoForward")).right() + 4);
    EXPECT_EQ(sceneRect(w.item("miniVideoLeave")).left(), barRect.right() + 4);
    // Always in its raised form in the capsule.
    EXPECT_TRUE(bar->property("expanded").toBool());

    ASSERT_NO_FATAL_FAILURE(w.expectSeeksWhereClicked(bar));

    // The skip forward button steps by the seek step setting.
    w.player->settings()->setSeekStepSeconds(5);
    const double before = w.player->transport()->position();
    ASSERT_TRUE(clickUntil(w.window, w.item("miniVideoForward"),
                           [&] { return std::abs(w.player->transport()->position() - (before + 5)) < 0.01; }))
        << "the skip forward button left the position at " << w.player->transport()->position() << " from "
        << before;
    keepShot(w.window, QStringLiteral("mini-video.png"));
}

// The HUD that greets the mini window is the window's one centred card, at least 150 × 130, so in
// the 156-high music layout it lies over the middle of the seek bar; it takes no clicks, so the bar
// under it still seeks, and it leaves 1.3 s after its message.
TEST(MiniWindow, TheHudOverTheMusicLayoutLetsTheSeekBarTakeItsClicksAndLeaves) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MiniWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    ASSERT_TRUE(w.enterMini("song.mp3", QSize(452, 156)));
    QQuickItem* bar = nullptr;
    QQuickItem* hud = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return (bar = w.item("miniSeekBar")) != nullptr && sceneRect(bar).right() == 452 - 16 &&
               (hud = w.item("hud")) != nullptr && hud->opacity() == 1 && hud->scale() == 1;
    })) << "no settled HUD over the mini window";
    EXPECT_EQ(w.player->hud()->text(), QStringLiteral("迷你窗（置顶）"));
    const QRectF hudRect = sceneRect(hud);
    EXPECT_EQ(hudRect.center(), QPointF(452 / 2.0, 156 / 2.0)) << "centred in the window";
    EXPECT_GE(hudRect.width(), 150);
    EXPECT_GE(hudRect.height(), 130);
    const QRectF barRect = sceneRect(bar);
    ASSERT_TRUE(hudRect.intersects(barRect));

    // A click on the bar where the card lies over it seeks there.
    const double under = (hudRect.center().x() - barRect.left()) / barRect.width();
    ASSERT_NO_FATAL_FAILURE(w.expectSeekAt(bar, under));
    keepShot(w.window, QStringLiteral("mini-music-hud.png"));

    // 1.3 s after the last message the card leaves and nothing lies over the bar.
    w.h.clock.advance(1.31);
    EXPECT_TRUE(waitFor([&] { return w.item("hud") == nullptr && w.item("hudLeaving") == nullptr; }))
        << "the HUD stayed over the mini window";
}
