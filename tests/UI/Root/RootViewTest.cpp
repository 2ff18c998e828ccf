// The root view over the controller harness: its layers and frames by the window's mode, the
// compact rule, the play bar's place and its hiding with the chrome, the HUD and drop overlay, the
// mini layout, the video stage's fit and slot choice, the clear-history alert and a drop of files.
#include "UI/Support/DrivenWindow.h"
#include "UI/Support/RootStage.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"

#include "PlayerCore/Foundation/TimeFormat.h"
#include "UI/Items/Stage/VideoSwipeCatcher.h"
#include "Player/Cards/CardControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Online/LyricsControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QMimeData>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace quarl;
using namespace quarl::testing;

namespace {

// The main window of the root view, whose resize lets the layout settle.
struct RootWindow : RootStage {
    using RootStage::RootStage;
    void resize(int w, int h) {
        RootStage::resize(w, h);
        settle();
    }
    // Lets bindings, loaders and animations finish (the longest spring is well under 2 s).
    static void settle(int ms = 50) { QTest::qWait(ms); }
};

// A 100 s, 2:1 film opened and loaded: the window shows its video stage.
void playFilmOnTheStage(Harness& h, PlayerController& player) {
    const Url film = h.file("film.mkv");
    openAndWait(player, {film}, true);
    h.engine->doubles["duration"] = 100;
    h.send(fileLoaded(film.path()));
    h.send(property("video-out-params/aspect", 2.0));
}

} // namespace

TEST(RootView, NormalLayoutPlacesThePlayBarAndTheTabFrames) {
    Harness h;
    PlayerController& player = h.make();
    RootWindow w(player);
    ASSERT_NE(w.window, nullptr);
    w.resize(1540, 660);

    EXPECT_EQ(w.root()->property("mode").toString(), "normal");
    QQuickItem* bar = w.item("playBarFrame");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(inWindow(bar), QRectF(70, 660 - 18 - 64, 1400, 64)) << "1400 wide at most, centred, 18 up";
    EXPECT_TRUE(shown(w.item("emptyLibraryFrame"))) << "nothing queued";
    EXPECT_FALSE(shown(w.item("carouselFrame")));
    EXPECT_TRUE(shown(w.item("topBar")));
    EXPECT_TRUE(shown(w.item("themeButtonHolder")));

    openAndWait(player, {h.file("a.mp3"), h.file("b.mp3")}, true);
    w.settle();
    EXPECT_TRUE(shown(w.item("carouselFrame")));
    EXPECT_FALSE(shown(w.item("emptyLibraryFrame")));
    const QRectF carousel = inWindow(w.item("carouselFrame"));
    EXPECT_EQ(carousel.left(), 0) << "no side padding on Now Playing";
    EXPECT_EQ(carousel.width(), 1540);
    EXPECT_LE(carousel.bottom(), 660 - 18 - 64 - 12 + 0.5) << "12 above the play bar";
    // The lyrics button stands in the carousel's bottom-trailing corner and switches lyrics.
    QQuickItem* lyrics = w.item("lyricsToggle");
    ASSERT_NE(lyrics, nullptr);
    EXPECT_TRUE(shown(lyrics));
    const QRectF toggle = inWindow(lyrics);
    EXPECT_EQ(toggle.right(), carousel.right() - 96);
    EXPECT_EQ(toggle.bottom(), carousel.bottom() - 4);
    const bool lyricsWereOn = player.lyricsControl()->lyricsEnabled();
    QMetaObject::invokeMethod(lyrics, "clicked");
    EXPECT_NE(player.lyricsControl()->lyricsEnabled(), lyricsWereOn);

    player.window()->setTab(MainTab::playlist);
    w.settle();
    EXPECT_FALSE(shown(w.item("carouselFrame")));
    const QRectF playlist = inWindow(w.item("playlistFrame"));
    EXPECT_TRUE(shown(w.item("playlistFrame")));
    EXPECT_EQ(playlist.width(), 1240) << "at most 1240 wide";
    EXPECT_EQ(playlist.center().x(), 770);

    player.window()->setTab(MainTab::equalizer);
    w.settle();
    const QRectF eq = inWindow(w.item("equalizerFrame"));
    EXPECT_EQ(eq.width(), 1400);
    EXPECT_LE(eq.height(), 540);
}

TEST(RootView, BelowEightHundredSixtyPointsTheLayoutIsCompact) {
    Harness h;
    PlayerController& player = h.make();
    RootWindow w(player);
    ASSERT_NE(w.window, nullptr);
    struct Case {
        int width;
        bool compact;
        double barWidth;
    };
    for (const Case& c : {Case{860, false, 860 - 64}, Case{859, true, 859 - 24}, Case{2000, false, 1400}}) {
        w.resize(c.width, 600);
        EXPECT_EQ(w.root()->property("compact").toBool(), c.compact) << c.width;
        EXPECT_EQ(w.item("playBarFrame")->width(), c.barWidth) << c.width;
        EXPECT_EQ(w.item("tabSegment")->property("compact").toBool(), c.compact) << c.width;
    }
}

TEST(RootView, TheWindowsMinimumSizeFollowsTheMiniWindow) {
    Harness h;
    PlayerController& player = h.make();
    RootWindow w(player);
    ASSERT_NE(w.window, nullptr);
    EXPECT_EQ(w.window->minimumSize(), QSize(760, 520));
    player.window()->setPinnedMini(true);
    EXPECT_EQ(w.window->minimumSize(), QSize(340, 152));
    player.window()->setPinnedMini(false);
    EXPECT_EQ(w.window->minimumSize(), QSize(760, 520));
}

TEST(RootView, VideoStageHidesTheTopBarAndThePlayBarWithTheChrome) {
    Harness h;
    PlayerController& player = h.make();
    RootWindow w(player);
    ASSERT_NE(w.window, nullptr);
    w.resize(1000, 800);
    playFilmOnTheStage(h, player);
    w.settle();
    EXPECT_EQ(w.root()->property("mode").toString(), "stage");
    EXPECT_FALSE(shown(w.item("topBar")));
    EXPECT_FALSE(shown(w.item("themeButtonHolder")));
    // Black behind the stage: over the ambient background while it fades out, then the window's own.
    EXPECT_EQ(shown(w.item("stageBlack")), shown(w.item("ambient")));
    QTRY_VERIFY_WITH_TIMEOUT(!shown(w.item("ambient")), 5000);
    EXPECT_FALSE(shown(w.item("stageBlack"))) << "nothing drawn under the picture";
    EXPECT_EQ(w.window->color(), QColor(Qt::black));

    // The slot: 2:1 in 1000 × 800 is 1000 × 500, centred vertically; the host puts the surface there.
    QQuickItem* slot = w.item("stageVideoSlot");
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(inWindow(slot), QRectF(0, 150, 1000, 500));
    QQuickItem* host = w.item("videoHost");
    EXPECT_EQ(host->property("slotRect").toRectF(), QRectF(0, 150, 1000, 500));
    EXPECT_TRUE(host->property("surfaceVisible").toBool());
    EXPECT_EQ(host->property("slotRadius").toDouble(), 0);

    // The chrome hides 2.5 s after the last activity while the video plays.
    ASSERT_TRUE(player.transport()->isPlaying());
    player.window()->pokeChrome();
    h.clock.advance(2.6);
    ASSERT_FALSE(player.window()->chromeVisible());
    QQuickItem* bar = w.item("playBarFrame");
    QTRY_COMPARE_WITH_TIMEOUT(bar->opacity(), 0.0, 5000);
    EXPECT_FALSE(bar->isEnabled()) << "no clicks while hidden";
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(bar->scale() - 0.96) < 1e-6, 5000);
    player.window()->pokeChrome();
    QTRY_COMPARE_WITH_TIMEOUT(bar->opacity(), 1.0, 5000);
    EXPECT_TRUE(bar->isEnabled());

    // Leaving the stage: the carousel with the top bar; the surface fades out where it was.
    player.window()->exitVideoStage();
    w.settle();
    EXPECT_EQ(w.root()->property("mode").toString(), "normal");
    EXPECT_TRUE(shown(w.item("carouselFrame")));
    EXPECT_FALSE(host->property("surfaceVisible").toBool());
    EXPECT_EQ(host->property("slotRect").toRectF(), QRectF(0, 150, 1000, 500)) << "the memo keeps the place";
}

TEST(RootView, StageFitsATwoToOneClipIntoAThousandByFourHundredStage) {
    Harness h;
    PlayerController& player = h.make();
    const Url film = h.file("film.mkv");
    openAndWait(player, {film}, true);
    h.send(property("video-out-params/aspect", 2.0));

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import QuarlPlayer
        Item {
            width: 1000; height: 400
            required property PlayerController player
            property alias host: stageHost
            VideoHost { id: stageHost; anchors.fill: parent; video: true; queueHasItems: true }
            VideoStage { anchors.fill: parent; player: parent.player; host: stageHost }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.createWithInitialProperties({{"player", QVariant::fromValue(&player)}}));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* host = root->property("host").value<QQuickItem*>();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->property("slotRect").toRectF(), QRectF(100, 0, 800, 400)) << "bars of 100 left and right";
    EXPECT_TRUE(host->property("surfaceVisible").toBool());

    h.send(property("video-out-params/aspect", 0.2));
    EXPECT_EQ(host->property("slotRect").toRectF(), QRectF(440, 0, 120, 400)) << "an aspect of 0.2 counts as 0.3";
}

TEST(RootView, HudIsACentredCardThatTakesNoClicksAndANewMessageIsANewCard) {
    Harness h;
    PlayerController& player = h.make();
    RootWindow w(player);
    ASSERT_NE(w.window, nullptr);
    w.resize(1540, 660);
    player.hud()->show("pin.fill", "窗口置顶");
    w.settle();
    QQuickItem* hud = w.item("hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->isEnabled());
    const QRectF r = inWindow(hud);
    EXPECT_NEAR(r.center().x(), 770, 0.5);
    EXPECT_NEAR(r.center().y(), 330, 0.5);
    EXPECT_GE(hud->width(), 150);
    EXPECT_GE(hud->height(), 130);
    EXPECT_EQ(w.item("hudText")->property("text").toString(), "窗口置顶");

    // The last scale and opacity a card showed before it was destroyed.
    struct Exit {
        double scale = 1;
        double opacity = 1;
    };
    const auto watchExit = [](QQuickItem* card, const std::shared_ptr<Exit>& exit) {
        QObject::connect(card, &QQuickItem::scaleChanged, card, [card, exit] { exit->scale = card->scale(); });
        QObject::connect(card, &QQuickItem::opacityChanged, card, [card, exit] { exit->opacity = card->opacity(); });
    };

    QPointer<QQuickItem> first(hud);
    ASSERT_TRUE(waitFor([&] { return first->opacity() == 1.0; }));
    player.hud()->show("pin.slash", QString(120, QChar(0x6587)).toStdString()); // a long text wraps
    QQuickItem* second = w.item("hud");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first.data()) << "the first card was replaced, not changed";
    EXPECT_TRUE(first.isNull() || !first->isVisible()) << "the replaced card goes at once";
    ASSERT_TRUE(waitFor([&] { return first.isNull(); }));
    ASSERT_TRUE(waitFor([&] { return second->opacity() == 1.0; }));
    EXPECT_LE(second->width(), 300);
    EXPECT_GT(second->height(), 130) << "the card grows with the wrapped text";

    QPointer<QQuickItem> last(second);
    auto lastExit = std::make_shared<Exit>();
    watchExit(second, lastExit);
    h.clock.advance(1.4);
    w.settle();
    EXPECT_EQ(w.item("hud"), nullptr) << "gone 1.3 s later";
    ASSERT_TRUE(waitFor([&] { return last.isNull(); }));
    EXPECT_DOUBLE_EQ(lastExit->opacity, 0) << "the last card fades out too";
    EXPECT_EQ(w.item("hudLeaving"), nullptr);
}

// The leaving card's fade reaches 0 about a third of the way through its spring, which then swings
// past 0 (held there) and back; from then on the card shows nothing, so it goes then, and the
// window draws no more frames for its scale.
TEST(RootView, ALeavingHudCardGoesOnceItHasFadedOut) {
    Harness h;
    PlayerController& player = h.make();
    RootWindow w(player);
    ASSERT_NE(w.window, nullptr);
    w.resize(1540, 660);
    player.hud()->show("plus.circle", "已添加 1 项");
    ASSERT_TRUE(waitFor([&] { return w.item("hud") && w.item("hud")->opacity() == 1.0; }));
    QPointer<QQuickItem> card(w.item("hud"));
    w.settle(300);

    bool faded = false;
    int framesAfterFade = 0;
    QObject::connect(card, &QQuickItem::opacityChanged, card, [&] {
        faded = faded || card->opacity() <= 0;
    });
    QObject context;
    QObject::connect(w.window, &QQuickWindow::frameSwapped, &context, [&] { framesAfterFade += faded ? 1 : 0; });
    h.clock.advance(1.4);
    ASSERT_TRUE(waitFor([&] { return card.isNull(); }));
    ASSERT_TRUE(faded) << "the card faded out before it went";
    w.settle(300);
    EXPECT_LE(framesAfterFade, 2) << "frames drawn once the leaving card showed nothing";
}

// Skipping a file that cannot play right after an add: the add's card and the failure's never
// show together (no frame draws two cards), and a message that comes while the failure shows
// waits for the failure's full 1.3 s, then shows for its own.
TEST(RootView, OneHudCardShowsAtATimeAndAFailureKeepsItsFullTime) {
    Harness h;
    PlayerController& player = h.make();
    RootWindow w(player);
    ASSERT_NE(w.window, nullptr);
    w.resize(1540, 660);
    QQuickItem* layer = w.item("hudLayer");
    ASSERT_NE(layer, nullptr);
    // The cards each frame draws, and the most any frame drew.
    int mostCards = 0;
    QObject::connect(w.window, &QQuickWindow::afterAnimating, layer, [&] {
        int drawn = 0;
        for (QQuickItem* card : layer->childItems()) {
            drawn += card->isVisible() && card->opacity() > 0 ? 1 : 0;
        }
        mostCards = std::max(mostCards, drawn);
    });
    const auto shownText = [&]() -> QString {
        QQuickItem* card = w.item("hud");
        return card ? RootWindow::find(card, QStringLiteral("hudText"))->property("text").toString() : QString();
    };

    player.hud()->show("plus.circle", "已添加 3 项");
    ASSERT_TRUE(waitFor([&] { return w.item("hud") && w.item("hud")->opacity() == 1.0; }));
    h.clock.advance(0.3);
    player.hud()->show("exclamationmark.triangle", "这个文件无法播放");
    EXPECT_EQ(shownText(), "这个文件无法播放");
    ASSERT_TRUE(waitFor([&] { return w.item("hud")->opacity() == 1.0; }));
    EXPECT_EQ(mostCards, 1) << "the add's card and the failure's were drawn together";

    h.clock.advance(0.5);
    player.hud()->show("music.note.list", "已载入 2 项");
    w.settle(200);
    EXPECT_EQ(shownText(), "这个文件无法播放") << "the failure keeps its time";
    h.clock.advance(0.75);
    w.settle();
    EXPECT_EQ(shownText(), "这个文件无法播放") << "1.25 s after it came";
    h.clock.advance(0.1);
    ASSERT_TRUE(waitFor([&] { return shownText() == "已载入 2 项"; })) << "the waiting message follows";
    h.clock.advance(1.2); // it came 1.3 s after the failure, 0.05 s ago
    w.settle();
    EXPECT_EQ(shownText(), "已载入 2 项") << "with its own full time";
    h.clock.advance(0.2);
    ASSERT_TRUE(waitFor([&] { return w.item("hud") == nullptr; }));
    ASSERT_TRUE(waitFor([&] { return w.item("hudLeaving") == nullptr; }));
    EXPECT_EQ(mostCards, 1);
}

TEST(RootView, DropOverlayShowsWhileFilesHoverAndDropsOpenInOrder) {
    Harness h;
    PlayerController& player = h.make();
    RootWindow w(player);
    ASSERT_NE(w.window, nullptr);
    w.resize(1540, 660);
    const Url a = h.file("one.mp3"), b = h.file("two.mp3"), c = h.file("three.mp3");

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(a.path())), QUrl::fromLocalFile(QString::fromStdString(b.path())),
                   QUrl::fromLocalFile(QString::fromStdString(c.path()))});
    const QPoint at(400, 300);
    QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w.window, &enter);
    w.settle();
    EXPECT_TRUE(player.window()->isDropTargeted());
    ASSERT_NE(w.item("dropOverlay"), nullptr);
    EXPECT_EQ(w.item("dropText")->property("text").toString(), "松手立即播放");
    EXPECT_FALSE(w.item("dropOverlay")->isEnabled()) << "takes no clicks";
    EXPECT_EQ(inWindow(w.item("dropFrame")), QRectF(22, 22, 1540 - 44, 660 - 44));

    QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w.window, &drop);
    w.settle();
    EXPECT_FALSE(player.window()->isDropTargeted());
    EXPECT_EQ(w.item("dropOverlay"), nullptr);
    ASSERT_EQ(player.queue().items().size(), 3u);
    EXPECT_EQ(player.queue().items()[0].url.path(), a.path());
    EXPECT_EQ(player.queue().items()[1].url.path(), b.path());
    EXPECT_EQ(player.queue().items()[2].url.path(), c.path());
    EXPECT_EQ(player.queue().currentIndex(), 0) << "the first of them plays";

    // Over the mini window the overlay takes its small metrics.
    player.window()->setPinnedMini(true);
    w.resize(452, 156);
    QDragEnterEvent again(QPoint(100, 80), Qt::CopyAction, &files, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w.window, &again);
    w.settle();
    ASSERT_NE(w.item("dropFrame"), nullptr);
    EXPECT_EQ(inWindow(w.item("dropFrame")), QRectF(8, 8, 452 - 16, 156 - 16));
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(w.window, &leave);
    w.settle();
    EXPECT_FALSE(player.window()->isDropTargeted());
}

TEST(RootView, MiniLayoutShowsTheMusicPanelOrTheVideoOnTheMiniSlot) {
    Harness h;
    PlayerController& player = h.make();
    RootWindow w(player);
    ASSERT_NE(w.window, nullptr);
    const Url song = h.file("song.mp3");
    openAndWait(player, {song}, true);
    h.engine->doubles["duration"] = 200;
    h.send(fileLoaded(song.path()));
    player.window()->setPinnedMini(true);
    w.resize(452, 156);
    EXPECT_EQ(w.root()->property("mode").toString(), "mini");
    EXPECT_TRUE(shown(w.item("miniAudioPanel")));
    EXPECT_FALSE(shown(w.item("playBarFrame")));
    QTRY_VERIFY_WITH_TIMEOUT(!shown(w.item("ambient")), 5000); // transparent behind the music panel
    EXPECT_EQ(w.window->color().alpha(), 0);
    EXPECT_EQ(inWindow(w.item("miniCover")), QRectF(16, 156 - 14 - 110, 110, 110));
    EXPECT_EQ(w.item("miniRemaining")->property("text").toString(),
              QString::fromStdString(TimeFormat::remaining(player.transport()->position(), 200)));
    EXPECT_EQ(w.item("miniPlayButton")->property("symbol").toString(), "pause.fill");

    // The same window with a video: the mini stage's slot, rounded, is chosen.
    const Url film = h.file("film.mkv");
    openAndWait(player, {film}, true);
    h.send(fileLoaded(film.path()));
    w.resize(520, 260);
    EXPECT_FALSE(shown(w.item("miniAudioPanel")));
    QQuickItem* host = w.item("videoHost");
    EXPECT_TRUE(host->property("surfaceVisible").toBool());
    EXPECT_EQ(host->property("slotRadius").toDouble(), 14);
    EXPECT_EQ(w.window->color(), QColor("#000000"));
    QTRY_VERIFY_WITH_TIMEOUT(shown(w.item("ambient")), 5000);
}

TEST(RootView, ClearHistoryAlertAsksAndItsButtonsAnswer) {
    Harness h;
    PlayerController& player = h.make();
    RootWindow w(player);
    ASSERT_NE(w.window, nullptr);
    w.resize(1540, 660);
    const Url song = h.file("song.mp3");
    openAndWait(player, {song}, true);
    h.send(fileLoaded(song.path()));
    player.history()->promptClearPlayHistory();
    ASSERT_TRUE(player.history()->asksClearPlayHistory()) << "something was played";
    w.settle();
    QQuickItem* alert = w.item("clearHistoryAlert");
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(shown(alert));
    QQuickItem* cancel = w.item("clearHistoryCancel");
    QTest::mouseClick(w.window, Qt::LeftButton, {}, inWindow(cancel).center().toPoint());
    w.settle();
    EXPECT_FALSE(player.history()->asksClearPlayHistory());
    EXPECT_FALSE(shown(alert));

    player.history()->promptClearPlayHistory();
    ASSERT_TRUE(player.history()->asksClearPlayHistory());
    w.settle();
    QTest::mouseClick(w.window, Qt::LeftButton, {}, inWindow(w.item("clearHistoryConfirm")).center().toPoint());
    w.settle();
    EXPECT_FALSE(player.history()->asksClearPlayHistory());
    EXPECT_EQ(player.hud()->message()->text, "已清空播放记录");
}

namespace {

// A trackpad scroll as X11 reports it: pixel deltas and no phase.
void phaselessScroll(QQuickWindow* window, int dx) {
    const QPointF at(window->width() / 2.0, window->height() / 2.0);
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(dx, 0), QPoint(dx * 8, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &event);
}

} // namespace

TEST(RootView, ASwipeWithoutPhasesLeavesTheStageEveryTime) {
    Harness h;
    PlayerController& player = h.make();
    RootWindow w(player);
    ASSERT_NE(w.window, nullptr);
    w.resize(1000, 800);
    const Url film = h.file("film.mkv");
    openAndWait(player, {film}, true);
    h.send(fileLoaded(film.path()));
    for (int gesture = 0; gesture < 3; ++gesture) {
        ASSERT_TRUE(waitFor([&] { return w.root()->property("mode").toString() == "stage"; })) << gesture;
        QPointer<VideoSwipeCatcher> catcher = qobject_cast<VideoSwipeCatcher*>(w.item("videoSwipeCatcher"));
        ASSERT_NE(catcher, nullptr);
        ASSERT_TRUE(waitFor([&] { return catcher->installed(); }));
        // 3 × 30 points sideways: past the 70 that leave the stage.
        for (int step = 0; step < 3; ++step) {
            phaselessScroll(w.window, -30);
        }
        EXPECT_TRUE(player.window()->videoStageDismissed()) << "gesture " << gesture;
        // The gesture ends once its events pause; the stage comes back and the next one leaves it too.
        ASSERT_TRUE(waitFor([&] { return !catcher || !catcher->swiping(); }));
        player.window()->enterVideoStage();
    }
}

TEST(RootView, SubtitlesRiseAboveTheBarAndAnOpenCardOverTheVideoStage) {
    Harness h;
    PlayerController& player = h.make();
    RootWindow w(player);
    ASSERT_NE(w.window, nullptr);
    w.resize(1000, 800);
    const auto subPos = [&] { return h.engine->strings["sub-pos"]; };
    playFilmOnTheStage(h, player);
    w.settle();
    ASSERT_EQ(w.root()->property("mode").toString(), "stage");
    ASSERT_TRUE(player.window()->chromeVisible());
    // The bar stands 18 + 64 points over the bottom of 800: the subtitles end above 89 %.
    QTRY_COMPARE_WITH_TIMEOUT(subPos(), std::string("89"), 5000);

    // An open card over the stage raises them above the card too.
    player.cards()->setActiveCard(ParamCard::speedPitch);
    QTRY_VERIFY_WITH_TIMEOUT(w.root()->property("subtitleClearance").toDouble() > 18 + 64 + 10, 5000);
    const double covered = w.root()->property("subtitleClearance").toDouble();
    QTRY_COMPARE_WITH_TIMEOUT(subPos(), std::to_string(static_cast<int>(std::floor(100 * (1 - covered / 800)))),
                              5000);
    player.cards()->setActiveCard(std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(subPos(), std::string("89"), 5000);

    // A taller window keeps the same clearance: a smaller share.
    w.resize(1000, 1000);
    QTRY_COMPARE_WITH_TIMEOUT(subPos(), std::string("91"), 5000);

    // With the chrome hidden over the playing video they go back to their place.
    ASSERT_TRUE(player.transport()->isPlaying());
    player.window()->pokeChrome();
    h.clock.advance(2.6);
    ASSERT_FALSE(player.window()->chromeVisible());
    QTRY_COMPARE_WITH_TIMEOUT(subPos(), std::string("100"), 5000);
    player.window()->pokeChrome();
    QTRY_COMPARE_WITH_TIMEOUT(subPos(), std::string("91"), 5000);

    // Off the stage nothing covers the picture's subtitles.
    player.window()->exitVideoStage();
    QTRY_COMPARE_WITH_TIMEOUT(subPos(), std::string("100"), 5000);
}

TEST(RootView, TheStagesBackButtonShowsWithTheChromeAndAClickLeavesForTheCarousel) {
    Harness h;
    PlayerController& player = h.make();
    RootWindow w(player);
    ASSERT_NE(w.window, nullptr);
    w.resize(1000, 800);
    w.window->setPosition(0, 0);
    playFilmOnTheStage(h, player);
    w.settle();
    ASSERT_EQ(w.root()->property("mode").toString(), "stage");
    QQuickItem* row = w.item("stageTopRow");
    QQuickItem* back = w.item("stageBackButton");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(back, nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(row->opacity(), 1.0, 5000);
    // Top left, after the window's buttons, where the top bar's buttons sit in the other layouts.
    const QRectF place = inWindow(back);
    EXPECT_TRUE(place.contains(QPointF(112, 29))) << place.x() << "," << place.y() << " " << place.width();
    DrivenWindow::keepWindowShot(w.window, "ROOT_SHOT_DIR", QStringLiteral("stage-top-row"));

    // Hidden with the chrome over the playing video, and takes no clicks then.
    player.window()->pokeChrome();
    h.clock.advance(2.6);
    ASSERT_FALSE(player.window()->chromeVisible());
    QTRY_COMPARE_WITH_TIMEOUT(row->opacity(), 0.0, 5000);
    EXPECT_FALSE(back->isEnabled());
    player.window()->pokeChrome();
    QTRY_COMPARE_WITH_TIMEOUT(row->opacity(), 1.0, 5000);

    // A real click leaves the stage: the carousel with the top bar, the video paused.
    w.window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window));
    DrivenWindow::click(DrivenWindow::screenPoint(back));
    QTRY_VERIFY_WITH_TIMEOUT(player.window()->videoStageDismissed(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(w.root()->property("mode").toString(), QStringLiteral("normal"), 5000);
    EXPECT_FALSE(player.transport()->isPlaying());
}
