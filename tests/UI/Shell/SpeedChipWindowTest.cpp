// The speed and pitch chip of the play bar's pill in the real main window under openbox, with real
// clicks (xdotool): it shows only while the speed or pitch is changed, with their short text and
// beside the reset; a click opens the speed and pitch card, takes another card's place and closes
// it again; a secondary click opens the speed and pitch menu.
#include "Menus/QMenuBuilder.h"
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"

#include "Support/Opening.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Cards/CardControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Transport/TransportControl.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

TEST(SpeedPitchChip, TheChipShowsTheChangeAndTogglesTheCard) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MainWindowStage w(QPoint(40, 40));
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    PlayerController& player = *w.player;
    const Url song = w.h.file("song.mp3");
    openAndWait(player, {song}, true);
    w.h.engine->doubles["duration"] = 200;
    w.h.send(fileLoaded(song.path()));
    auto item = [&](const char* name) { return shownItem(w.window->contentItem(), QString::fromLatin1(name)); };
    QQuickItem* pill = nullptr;
    ASSERT_TRUE(waitFor([&] { return (pill = item("nowPill")) != nullptr && pill->width() > 0; }))
        << "the now-playing pill never showed";
    EXPECT_EQ(item("speedPitchChip"), nullptr) << "at normal speed and pitch";
    EXPECT_EQ(item("speedPitchReset"), nullptr);

    player.transport()->setSpeed(1.25, false);
    // Once its entrance has ended: the spring lands exactly on 1.
    QQuickItem* group = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return (group = item("speedPitchGroup")) != nullptr && group->opacity() == 1 && group->scale() == 1;
    })) << "the chip's group never settled: "
        << (group ? QStringLiteral("opacity %1, scale %2").arg(group->opacity()).arg(group->scale()).toStdString()
                  : std::string("not shown"));
    QQuickItem* chip = item("speedPitchChip");
    QQuickItem* reset = item("speedPitchReset");
    ASSERT_NE(chip, nullptr);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(readOf(item("speedPitchChipText"), "text").toString(), QStringLiteral("125%"));
    // In the pill's title row: the chip, then the reset, both before the time.
    const QRectF chipRect = sceneRect(chip);
    EXPECT_TRUE(sceneRect(pill).contains(chipRect));
    EXPECT_EQ(chipRect.height(), 16);
    EXPECT_LE(chipRect.right(), sceneRect(reset).left());
    EXPECT_LE(sceneRect(reset).right(), sceneRect(item("timeLabel")).left());
    EXPECT_GE(chipRect.left(), sceneRect(item("pillThumb")).right());
    player.audio()->setPitch(3, 50, false);
    const QString both = QString::fromUtf8("125% +3\u00B7+50\u00A2");
    const auto chipText = [&] {
        QQuickItem* text = item("speedPitchChipText");
        return text ? text->property("text").toString() : QString();
    };
    ASSERT_TRUE(waitFor([&] { return chipText() == both; })) << chipText().toStdString();
    keepShot(w.window, QStringLiteral("speed-pitch-chip.png"));

    // A click opens the card; over another open card it takes that card's place; again, it closes.
    // Each click is aimed again until the player has taken it.
    const auto cardIs = [&](std::optional<ParamCard> card) { return [&player, card] { return player.cards()->activeCard() == card; }; };
    ASSERT_TRUE(clickUntil(w.window, chip, cardIs(ParamCard::speedPitch))) << "a click on the chip did not open the card";
    player.loop()->toggleLoopEditor();
    ASSERT_EQ(player.cards()->activeCard(), std::optional(ParamCard::loop));
    ASSERT_TRUE(clickUntil(w.window, chip, cardIs(ParamCard::speedPitch)))
        << "a click on the chip did not take the loop card's place";
    ASSERT_TRUE(clickUntil(w.window, chip, cardIs(std::nullopt))) << "a click on the chip did not close its card";

    // A secondary click: the speed and pitch menu.
    const auto menuOpen = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; };
    ASSERT_TRUE(clickUntil(w.window, chip, menuOpen, 3)) << "a secondary click on the chip opened no menu";
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList titles;
    for (QAction* action : menu->actions()) {
        titles << QMenuBuilder::titleOf(*action);
    }
    EXPECT_EQ(titles, QStringList{QStringLiteral("变速与变调")});
    menu->close();
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() == nullptr; })) << "the menu stayed open";

    // The reset: the group leaves.
    ASSERT_TRUE(clickUntil(w.window, reset, [&] {
        return player.transport()->speed() == 1.0 && player.audio()->pitchSemitones() == 0;
    })) << "a click on the reset did not reset";
    EXPECT_TRUE(waitFor([&] { return item("speedPitchGroup") == nullptr; })) << "the group stayed after the reset";
}
