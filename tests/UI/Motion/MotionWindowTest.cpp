// The playing card's motion in a child window of the main window, on a private display drawn with
// OpenGL (the child reads back the main window's pixels from its framebuffer).
#include "Support/ControllerHarness.h"
#include "Support/FrameTurns.h"
#include "Support/Opening.h"
#include "UI/Support/MainWindowFrames.h"
#include "UI/Support/RootStage.h"

#include "UI/Items/Kit/DriftClock.h"
#include "UI/Items/Motion/MotionWindow.h"
#include "UI/Items/Motion/MotionWindowGate.h"
#include "Player/Transport/TransportControl.h"

#include <QCursor>
#include <QPointer>
#include <QScreen>
#include <QtQml/qqml.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace quarl;
using namespace quarl::testing;

// The playing card's breath and bars draw in a native child window over the card while the
// pointer rests elsewhere: the main window then holds its own copy still and gathers its slow
// changes (here a seek bar that moves a pixel on every tick) on its beats, so it draws a fraction
// of the frames the child draws. The child shows what the main window would: over the
// card (where nothing moves but the bars) its pixels are the main window's. The pointer resting on
// the card leaves the motion in the child.
TEST(MotionWindow, TheBreathDrawsInAChildWindowWhileTheMainWindowGathersItsChanges) {
    Harness h;
    PlayerController& player = h.make();
    playTrack(h, player, 60);
    ASSERT_TRUE(player.transport()->isPlaying());

    RootStage stage(player);
    QQuickWindow* window = stage.window;
    ASSERT_NE(window, nullptr);
    QScreen* screen = window->screen();
    const QRect desk = screen->geometry();
    // The pointer rests outside the window.
    QCursor::setPos(screen, desk.right(), desk.bottom());
    int mainSwaps = 0;
    countFramesFromTheFirst(window, mainSwaps);
    settleMainWindow(h, player, window);
    auto* motion = qobject_cast<MotionWindow*>(stage.find(window->contentItem(), QStringLiteral("cardMotion")));
    ASSERT_NE(motion, nullptr);
    for (int i = 0; i < 100 && !motion->held(); ++i) {
        runFrames(h, 10);
    }
    ASSERT_TRUE(motion->held()) << "the child window took the motion";
    QQuickWindow* child = motion->childWindow();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isVisible());
    EXPECT_EQ(child->parent(), window);
    EXPECT_TRUE(child->flags().testFlag(Qt::WindowTransparentForInput));

    int childSwaps = 0;
    QObject::connect(child, &QQuickWindow::frameSwapped, child, [&childSwaps] { ++childSwaps; });
    const DriftClock& drift = DriftClock::shared();
    ASSERT_TRUE(drift.gathered());
    mainSwaps = 0;
    const long long ticksBefore = drift.ticks();
    runFrames(h, 240);
    const long long ticks = drift.ticks() - ticksBefore;
    EXPECT_GE(childSwaps, ticks / 2) << childSwaps << " child frames for " << ticks << " drift ticks";
    // The gathered beats, and the frosted copy's refresh with the frames its layers follow.
    EXPECT_LE(mainSwaps, ticks / DriftClock::gatheredEvery + ticks / 10 + 3)
        << mainSwaps << " main frames for " << ticks << " drift ticks";

    // Over the cover (opaque: the breathing glow beneath the card does not show through it), the
    // child draws what the main window draws there with the child gone (below).
    // Each window's own drawing is read (not the screen's, which other windows may cover).
    QQuickItem* ring = stage.find(window->contentItem(), QStringLiteral("breathRing"));
    ASSERT_NE(ring, nullptr);
    QQuickItem* card = ring->parentItem()->parentItem();
    const QRectF cardRect = ring->mapRectToScene(ring->boundingRect());
    const double margin = card->property("margin").toDouble();
    const double coverSide = card->property("coverSide").toDouble();
    ASSERT_GT(coverSide, 100);
    // Below the badge, and above the cover's rounded bottom corners (the card's body beside them
    // lets the glow through).
    const double coverRadius = card->property("coverRadius").toDouble();
    const QRect inside = QRectF(cardRect.x() + margin, cardRect.y() + margin, coverSide, coverSide)
                             .adjusted(2, 50, -2, -coverRadius - 2).toAlignedRect();
    const QImage withChild = child->grabWindow().copy(inside.translated(-child->position()));
    // The main window's own drawing while the child covers the card: the card's composite leaves
    // out what lies under the child, and nothing beyond it (the reflection below).
    const QRect childRect = child->geometry();
    const QImage mainHeld = window->grabWindow();
    // The same with the motion handed back at once (the gate closed: nothing of the card moves), so
    // that the drifting field beneath has had no time to change.
    auto* gate = stage.engine.singletonInstance<MotionWindowGate*>(qmlTypeId("QuarlPlayer", 1, 0, "MotionWindowGate"));
    ASSERT_NE(gate, nullptr);
    gate->setOpen(false);
    for (int i = 0; i < 100 && motion->childWindow() != nullptr; ++i) {
        runFrames(h, 1);
    }
    ASSERT_EQ(motion->childWindow(), nullptr);
    const QImage handedBack = window->grabWindow();
    // The child handed back is hidden, not gone: the motion's return shows the same window again
    // (a new one's first frame would hold the application's thread while its graphics start up).
    const QPointer<QQuickWindow> kept = motion->keptWindow();
    ASSERT_EQ(kept.data(), child) << "the child was not kept for the next showing";
    EXPECT_FALSE(kept->isVisible());
    gate->setOpen(true);
    for (int i = 0; i < 100 && !motion->held(); ++i) {
        runFrames(h, 10);
    }
    ASSERT_TRUE(motion->held()) << "the child window took the motion again";
    EXPECT_EQ(motion->childWindow(), kept.data()) << "the motion came back in a new child window";
    // The pointer resting on the card (the card tilted towards it, its glow over the card): once the
    // tilt has come to rest the child draws the motion again, and the main window goes on gathering.
    const QPoint onCard = window->mapToGlobal((cardRect.center() + QPointF(0.2 * cardRect.width(), 0)).toPoint());
    QCursor::setPos(screen, onCard);
    for (int i = 0; i < 100 && !card->property("hovering").toBool(); ++i) {
        runFrames(h, 10);
    }
    ASSERT_TRUE(card->property("hovering").toBool()) << "the pointer never reached the card";
    ASSERT_NE(card->property("tiltX").toDouble(), 0.0);
    for (int i = 0; i < 100 && !(motion->held() && motion->childWindow() != nullptr); ++i) {
        runFrames(h, 10);
    }
    EXPECT_TRUE(motion->held()) << "the main window kept the motion under the resting pointer";
    EXPECT_NE(motion->childWindow(), nullptr);
    EXPECT_TRUE(drift.gathered());
    QCursor::setPos(screen, desk.right(), desk.bottom());
    // With the gate closed the child cannot return; the comparison is of the card at rest again
    // (its tilt and the pointer's glow gone: what the motion window waits for to show).
    gate->setOpen(false);
    for (int i = 0; i < 100 && !motion->shown(); ++i) {
        runFrames(h, 10);
    }
    ASSERT_TRUE(motion->shown()) << "the card came to rest";
    runFrames(h, 30);
    ASSERT_EQ(motion->childWindow(), nullptr);
    const QImage without = window->grabWindow().copy(inside);
    ASSERT_EQ(withChild.size(), without.size());
    const auto largestDifference = [](const QImage& one, const QImage& other, QPoint& where) {
        int worst = 0;
        for (int y = 0; y < one.height(); ++y) {
            for (int x = 0; x < one.width(); ++x) {
                const QRgb a = one.pixel(x, y);
                const QRgb b = other.pixel(x, y);
                const int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                                 std::abs(qBlue(a) - qBlue(b))});
                if (difference > worst) {
                    worst = difference;
                    where = QPoint(x, y);
                }
            }
        }
        return worst;
    };
    QPoint where;
    const int worst = largestDifference(withChild, without, where);
    EXPECT_LE(worst, 1) << "the child's pixels over the card differ from the window's by " << worst << " at "
                        << where.x() << "," << where.y() << " of " << withChild.width() << "x" << withChild.height();

    // Below the child, over the card's reflection, the held main window drew what it draws with the
    // motion handed back (a level more where the field took a drift step between); under the child
    // it left the card out.
    const QRect below(inside.x(), childRect.bottom() + 2, inside.width(), 30);
    ASSERT_LT(below.bottom(), handedBack.height());
    const int belowWorst = largestDifference(mainHeld.copy(below), handedBack.copy(below), where);
    EXPECT_LE(belowWorst, 2) << "below the child the held window differs by " << belowWorst << " at " << where.x()
                             << "," << where.y();
    EXPECT_GT(largestDifference(mainHeld.copy(inside), handedBack.copy(inside), where), 32)
        << "the held window drew the card under the child";
}
