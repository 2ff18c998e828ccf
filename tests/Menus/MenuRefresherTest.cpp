// The menu bar's live refresh over the controller harness: when the refresher bumps its tick (the
// 0.8 s wait from the first change, the card hold, only while a bar menu is open), when the menus
// learn the open card, and the in-place refresh of a built QMenu.
#include "Menus/MenuCatalog.h"
#include "Menus/MenuRefresher.h"
#include "Menus/QMenuBuilder.h"

#include "MenuTestSupport.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Player/Cards/CardControl.h"
#include "Player/Transport/TransportControl.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

using namespace quarl;
using namespace quarl::testing;

namespace {

struct Refresh : ::testing::Test {
    Harness h;
    PlayerController* c = nullptr;
    MenuRefresher* refresher = nullptr;
    double start = 0;
    // The clock's time of every tick, from the test's start.
    std::vector<double> ticks;

    void SetUp() override {
        h.window = std::make_shared<FakeWindow>();
        c = &h.make();
        openAndWait(*c, {h.file("a.mp3"), h.file("b.mp3")}, true);
        refresher = new MenuRefresher(*c, h.clock, c);
        start = h.clock.now();
        QObject::connect(refresher, &MenuRefresher::tickChanged, refresher,
                         [this] { ticks.push_back(std::round((h.clock.now() - start) * 10) / 10); });
    }

    // Moves the clock in steps of 0.1 s up to `until` seconds after the start.
    void runTo(double until) {
        while (h.clock.now() - start < until - 1e-9) {
            h.clock.advance(0.1);
        }
    }
};

TEST_F(Refresh, ChangesEveryTenthOfASecondRefreshAtTheFirstWaitAndAgainAfterTheRearm) {
    refresher->menuShown();
    ASSERT_TRUE(refresher->watching());
    // Changes at 0.0, 0.1, … 0.7 s and at 0.9 s: all but the last fall in the first wait; the one
    // at 0.9 s is the first after the watch was armed again.
    for (int i = 0; i <= 9; ++i) {
        if (i != 8) {
            c->transport()->cycleRepeat();
        }
        h.clock.advance(0.1);
    }
    runTo(3.0);
    EXPECT_EQ(ticks, (std::vector<double>{0.8, 1.7}));
    EXPECT_TRUE(refresher->watching()) << "armed again after the last refresh";
}

TEST_F(Refresh, ACardOpenedDuringTheWaitHoldsTheRefreshUntilItHasStoodForTheDelay) {
    refresher->menuShown();
    c->transport()->cycleRepeat();
    runTo(0.5);
    c->cards()->cardFlag(ParamCard::loop, true);
    runTo(3.0);
    EXPECT_EQ(ticks, (std::vector<double>{1.6}));
}

TEST_F(Refresh, NothingRefreshesWhileNothingChangesOrNoMenuIsOpen) {
    // No menu open: changes start nothing.
    c->transport()->cycleRepeat();
    EXPECT_FALSE(refresher->pending());
    runTo(2.0);
    // Open but idle.
    refresher->menuShown();
    runTo(5.0);
    EXPECT_TRUE(ticks.empty());
    // A refresh waiting when the menu closes is dropped, and the watch stops.
    c->transport()->cycleRepeat();
    EXPECT_TRUE(refresher->pending());
    refresher->menuClosed();
    EXPECT_FALSE(refresher->watching());
    runTo(8.0);
    EXPECT_TRUE(ticks.empty());
    // The playing position moving is no change the menus show.
    refresher->menuShown();
    for (int i = 0; i < 10; ++i) {
        h.send(property("time-pos", 1.0 + i));
    }
    EXPECT_FALSE(refresher->pending());
}

TEST_F(Refresh, TheMenusLearnTheOpenCardAfterTheDelayOrAtARightClickOnce) {
    CardControl& cards = *c->cards();
    MenuRefresher& menus = *refresher;
    // Two changes within 0.8 s: one version step, when the timer runs out.
    cards.cardFlag(ParamCard::loop, true);
    h.clock.advance(0.3);
    cards.cardFlag(ParamCard::speedPitch, true);
    h.clock.advance(0.7);
    EXPECT_EQ(menus.menuCardVersion(), 0);
    h.clock.advance(0.2);
    EXPECT_EQ(menus.menuCardVersion(), 1);
    // Open and closed again within 0.8 s: the menus already show that.
    cards.cardFlag(ParamCard::loop, true);
    cards.cardFlag(ParamCard::loop, false);
    cards.cardFlag(ParamCard::speedPitch, true);
    h.clock.advance(1.0);
    EXPECT_EQ(menus.menuCardVersion(), 1);

    // A plain left click tells the menus nothing; a right click, or a click with Ctrl, at once.
    QWidget target;
    auto press = [&](Qt::MouseButton button, Qt::KeyboardModifiers mods) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), button, button, mods);
        QCoreApplication::sendEvent(&target, &event);
    };
    cards.closeCard();
    press(Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(menus.menuCardVersion(), 1);
    press(Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(menus.menuCardVersion(), 2);
    cards.cardFlag(ParamCard::loop, true);
    press(Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(menus.menuCardVersion(), 3);
    // A bar menu opening does the same.
    cards.closeCard();
    refresher->menuOpening();
    EXPECT_EQ(menus.menuCardVersion(), 4);
    h.clock.advance(1.0);
    EXPECT_EQ(menus.menuCardVersion(), 4) << "the timer was stopped by the sync";
}

TEST(MenuRefresh, ABuiltMenuTakesTheNewStateInPlaceAndIsRemadeWhenItsShapeChanges) {
    Harness h;
    h.window = std::make_shared<FakeWindow>();
    PlayerController& c = h.make();
    openAndWait(c, {h.file("a.mp3"), h.file("b.mp3")}, true);
    auto menu = QMenuBuilder::build(MenuCatalog::playback(c), QStringLiteral("播放"));
    auto entry = [&](const QString& title) -> QAction* {
        for (QAction* action : menu->actions()) {
            if (action->menu()) {
                for (QAction* inner : action->menu()->actions()) {
                    if (QMenuBuilder::titleOf(*inner) == title) {
                        return inner;
                    }
                }
            } else if (QMenuBuilder::titleOf(*action) == title) {
                return action;
            }
        }
        return nullptr;
    };
    QAction* repeatOne = entry(QStringLiteral("单曲循环"));
    ASSERT_NE(repeatOne, nullptr);
    EXPECT_FALSE(repeatOne->isChecked());
    ASSERT_TRUE(entry(QStringLiteral("列表循环"))->isChecked());
    EXPECT_FALSE(QMenuBuilder::refresh(*menu, MenuCatalog::playback(c))) << "nothing changed";

    c.transport()->cycleRepeat();
    EXPECT_TRUE(QMenuBuilder::refresh(*menu, MenuCatalog::playback(c)));
    EXPECT_EQ(entry(QStringLiteral("单曲循环")), repeatOne) << "the same entry, updated in place";
    EXPECT_TRUE(repeatOne->isChecked());
    EXPECT_FALSE(entry(QStringLiteral("列表循环"))->isChecked());
    EXPECT_FALSE(entry(QStringLiteral("列表循环"))->isCheckable());

    // A menu of another shape is made anew, and its commands are the new nodes'.
    std::vector<MenuNode> other = MenuCatalog::help(c);
    bool ran = false;
    other.push_back(MenuNode::item("A & B", std::nullopt, [&] { ran = true; }));
    EXPECT_TRUE(QMenuBuilder::refresh(*menu, other));
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(QMenuBuilder::titleOf(*menu->actions()[2]), QStringLiteral("A && B"));
    menu->actions()[2]->trigger();
    EXPECT_TRUE(ran);
}

} // namespace
