// The views' handle on an action-table row: the key text and title are the row's, the enabled,
// checked and look states follow the controller as it changes, and a trigger goes the way a key
// goes (refused while the command is disabled).
#include "Support/ControllerHarness.h"
#include "Support/MenuServicesFixture.h"
#include "Support/Opening.h"

#include "Menus/ActionTable.h"
#include "UI/Items/Shared/TableAction.h"
#include "Player/Transport/TransportControl.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// The controller with a QML engine given its menu services, as the composition root gives them
// to the engine that makes the views' actions.
struct WindowHarness : Harness {
    QQmlEngine engine;
    WindowHarness() { window = std::make_shared<FakeWindow>(); }
};

// Points `action` at a row, as a view made by the harness's engine does.
void point(TableAction& action, WindowHarness& h, PlayerController& c, const char* command) {
    giveMenuServices(h.engine, c);
    QQmlEngine::setContextForObject(&action, h.engine.rootContext());
    action.setPlayer(&c);
    action.setCommand(QString::fromLatin1(command));
}

} // namespace

TEST(TableAction, ShowsTheRowsTitleAndKey) {
    WindowHarness h;
    auto& c = h.make();
    TableAction previous;
    point(previous, h, c, "previous");
    EXPECT_EQ(previous.title(), QStringLiteral("上一首"));
    EXPECT_EQ(previous.keys(), QStringLiteral("Ctrl+←"));
    EXPECT_EQ(previous.keys().toStdString(), ActionTable::keyGlyphs("previous"));
    EXPECT_EQ(previous.help(), QStringLiteral("上一首（Ctrl+←）"));
    EXPECT_EQ(previous.withKeys(QStringLiteral("轻点：上一首")), QStringLiteral("轻点：上一首（Ctrl+←）"));

    // A row without a key: the bare text.
    TableAction clear;
    point(clear, h, c, "clearLoop");
    EXPECT_EQ(clear.keys(), QString());
    EXPECT_EQ(clear.help(), QStringLiteral("取消区间循环"));
    EXPECT_EQ(clear.withKeys(QStringLiteral("取消")), QStringLiteral("取消"));

    // A name the table does not have shows nothing and runs nothing.
    TableAction unknown;
    point(unknown, h, c, "noSuchCommand");
    EXPECT_EQ(unknown.help(), QString());
    EXPECT_FALSE(unknown.enabled());
    EXPECT_FALSE(unknown.trigger());
}

TEST(TableAction, EnabledFollowsTheRowAndADisabledTriggerDoesNothing) {
    WindowHarness h;
    auto& c = h.make();
    TableAction playPause;
    point(playPause, h, c, "playPause");
    ASSERT_EQ(c.queueCount(), 0);
    EXPECT_FALSE(playPause.enabled()) << "nothing is queued";
    EXPECT_FALSE(playPause.trigger());
    EXPECT_FALSE(c.transport()->isPlaying());

    QSignalSpy changes(&playPause, &TableAction::stateChanged);
    const Url file = h.file("a.mp3");
    openAndWait(c, {file}, false);
    EXPECT_TRUE(playPause.enabled()) << "the queue's change reached the action";
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(playPause.symbol(), QStringLiteral("play.fill"));
    EXPECT_TRUE(playPause.trigger());
    h.send(fileLoaded(file.path()));
    ASSERT_TRUE(c.transport()->isPlaying());
    EXPECT_EQ(playPause.title(), QStringLiteral("暂停")) << "the look follows the playing state";
    EXPECT_EQ(playPause.symbol(), QStringLiteral("pause.fill"));
}

TEST(TableAction, CheckedFollowsTheRowAndTheTriggerRunsTheCommand) {
    WindowHarness h;
    auto& c = h.make();
    TableAction shuffle;
    point(shuffle, h, c, "shuffle");
    EXPECT_TRUE(shuffle.checkable());
    EXPECT_FALSE(shuffle.checked());
    EXPECT_TRUE(shuffle.trigger());
    EXPECT_TRUE(c.queue().shuffle());
    EXPECT_TRUE(shuffle.checked());
    // A change made elsewhere shows too.
    c.transport()->toggleShuffle();
    EXPECT_FALSE(shuffle.checked());

    TableAction stop;
    point(stop, h, c, "stop");
    EXPECT_FALSE(stop.checkable());
    EXPECT_FALSE(stop.checked());
}
