// The speed and pitch chip of the play bar's pill in the real main window under openbox, with real
// clicks (xdotool): it shows only while the speed or pitch is changed, with their short text and
// beside the reset; a click opens the speed and pitch card, takes another card's place and closes
// it again; a secondary click opens the speed and pitch menu.
#include "Menus/QMenuBuilder.h"
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"

#include "Support/Opening.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

TEST(SpeedPitchChip, TheChipShowsTheChangeAndTogglesTheCard) {
    if (!ShellDisplay::available()) {
        GTEST_SKIP() << "needs Xvfb, openbox and xdotool (tools/deps.sh installs them)";
    }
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
    waitUntil([&] { return (pill = item("nowPill")) != nullptr && pill->width() > 0; });
    EXPECT_EQ(item("speedPitchChip"), nullptr) << "at normal speed and pitch";
    EXPECT_EQ(item("speedPitchReset"), nullptr);

    player.setSpeed(1.25, false);
    QQuickItem* group = nullptr;
    waitUntil([&] { return (group = item("speedPitchGroup")) != nullptr && group->opacity() == 1 && group->scale() == 1; });
    QQuickItem* chip = item("speedPitchChip");
    QQuickItem* reset = item("speedPitchReset");
    ASSERT_NE(chip, nullptr);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(item("speedPitchChipText")->property("text").toString(), QStringLiteral("125%"));
    // In the pill's title row: the chip, then the reset, both before the time.
    const QRectF chipRect = sceneRect(chip);
    EXPECT_TRUE(sceneRect(pill).contains(chipRect));
    EXPECT_EQ(chipRect.height(), 16);
    EXPECT_LE(chipRect.right(), sceneRect(reset).left());
    EXPECT_LE(sceneRect(reset).right(), sceneRect(item("timeLabel")).left());
    EXPECT_GE(chipRect.left(), sceneRect(item("pillThumb")).right());
    player.audio()->setPitch(3, 50, false);
    waitUntil([&] {
        return item("speedPitchChipText")->property("text").toString() == QString::fromUtf8("125% +3\u00B7+50\u00A2");
    });
    keepShot(w.window, QStringLiteral("speed-pitch-chip.png"));

    // A click opens the card; over another open card it takes that card's place; again, it closes.
    clickOn(w.window, chip);
    waitUntil([&] { return player.cards()->activeCard() == std::optional(ParamCard::speedPitch); });
    player.loop()->toggleLoopEditor();
    ASSERT_EQ(player.cards()->activeCard(), std::optional(ParamCard::loop));
    clickOn(w.window, chip);
    waitUntil([&] { return player.cards()->activeCard() == std::optional(ParamCard::speedPitch); });
    clickOn(w.window, chip);
    waitUntil([&] { return player.cards()->activeCard() == std::nullopt; });

    // A secondary click: the speed and pitch menu.
    clickOn(w.window, chip, 3);
    QMenu* menu = nullptr;
    waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
    QStringList titles;
    for (QAction* action : menu->actions()) {
        titles << QMenuBuilder::titleOf(*action);
    }
    EXPECT_EQ(titles, QStringList{QStringLiteral("变速与变调")});
    menu->close();

    // The reset: the group leaves.
    clickOn(w.window, reset);
    waitUntil([&] { return player.speed() == 1.0 && player.audio()->pitchSemitones() == 0; });
    waitUntil([&] { return item("speedPitchGroup") == nullptr; });
}
