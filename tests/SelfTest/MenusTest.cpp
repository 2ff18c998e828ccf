// The harness's menu primitives over a controller of test doubles: finding items by title path
// with the state-dependent alternatives, shortcut texts, firing by model, snapshots, and firing
// with its log line, its counters and the undo of mode toggles.
#include "SelfTest/SelfTest.h"
#include "RunTask.h"

#include "Menus/MenuCatalog.h"
#include "Menus/QMenuBuilder.h"
#include "Player/Hud/HudControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "Support/ControllerHarness.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace quarl {
namespace {

using testing::runToEnd;
using testing::selfTestLog;

std::vector<MenuNode> sample(int* fired) {
    std::vector<MenuNode> nodes;
    nodes.push_back(MenuNode::item("暂停", std::nullopt, [fired] { ++*fired; })
                        .withKey(MenuKey::space(), MenuModifiers()));
    nodes.push_back(MenuNode::submenu(
        "区间", std::nullopt,
        {MenuNode::item("设置 A 点", std::nullopt, [fired] { *fired += 10; }),
         MenuNode::item("观赏封面", std::nullopt, [fired] { *fired += 100; })
             .withKey(MenuKey::of("y"), MenuModifier::command | MenuModifier::shift)}));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(MenuNode::item("翻回封面", std::nullopt, [fired] { *fired += 1000; }));
    nodes.push_back(MenuNode::item("退出全屏", std::nullopt, [fired] { *fired += 10000; }));
    return nodes;
}

TEST(SelfTestMenus, FindWalksPathsAndTriesTheAlternatives) {
    int fired = 0;
    auto menu = QMenuBuilder::build(sample(&fired), QString());
    const auto play = SelfTest::find("播放", menu.get());
    ASSERT_TRUE(play);
    EXPECT_EQ(SelfTest::titleOf(play->action()), "暂停");
    const auto deep = SelfTest::find("区间 ▸ 观赏封面", menu.get());
    ASSERT_TRUE(deep);
    EXPECT_EQ(SelfTest::shortcut(deep->action()), "Ctrl+Shift+Y");
    const auto flip = SelfTest::find("显示简介与歌词", menu.get());
    ASSERT_TRUE(flip);
    EXPECT_EQ(SelfTest::titleOf(flip->action()), "翻回封面");
    // A missing title in the middle gives nothing, even when the table lists it.
    EXPECT_FALSE(SelfTest::find("播放 ▸ 设置 A 点", menu.get()));
    EXPECT_FALSE(SelfTest::find("区间 ▸ 不存在", menu.get()));
    // The full-screen item reads "退出全屏" while in full screen: its undo still finds it.
    const auto full = SelfTest::find("全屏", menu.get());
    ASSERT_TRUE(full);
    EXPECT_EQ(SelfTest::titleOf(full->action()), "退出全屏");
    flip->action()->trigger();
    EXPECT_EQ(fired, 1000);
}

class SelfTestOnPlayer : public ::testing::Test {
protected:
    quarl::testing::Harness harness;
    std::unique_ptr<SelfTest> test;
    void SetUp() override {
        // The engine is made with the controller: read it only once the controller is there.
        PlayerController& player = harness.make();
        test = std::make_unique<SelfTest>(player, harness.engine);
    }
};

TEST_F(SelfTestOnPlayer, FireMenuRunsActionsOnlyAndSaysWhatIsMissing) {
    int fired = 0;
    const auto nodes = sample(&fired);
    test->fireMenu(nodes, {"区间"}, "观赏");
    EXPECT_EQ(fired, 100);
    test->fireMenu(nodes, {"暂停"}, "x");
    test->fireMenu(nodes, {}, "区间");
    EXPECT_EQ(fired, 100);
    const std::string log = selfTestLog();
    EXPECT_NE(log.find("✗ 菜单里没找到 暂停"), std::string::npos);
    EXPECT_NE(log.find("✗ 菜单里没找到 区间"), std::string::npos);
}

TEST_F(SelfTestOnPlayer, SnapshotHoldsEveryKey) {
    const auto snapshot = test->snapshot();
    EXPECT_EQ(snapshot.size(), 48u);
    EXPECT_EQ(snapshot.at("HUD"), "-");
    EXPECT_EQ(snapshot.at("列表"), "0");
    EXPECT_EQ(snapshot.at("全屏"), "否");
}

// The labels and titles are temporaries of the calls, as the sweeps pass them: the steps keep
// their own copies until they run.
TEST_F(SelfTestOnPlayer, PerformLogsTheChangeCountsItAndUndoesToggles) {
    PlayerController& player = *harness.controller;
    auto louder = test->perform("音量 ▸ 一半", [&player] { player.hud()->show("speaker", "音量 40%"); }, "一半");
    ASSERT_TRUE(runToEnd(louder));
    // The message of the command before is still up: it is no change of this one.
    auto nothing = test->perform("什么也不做", [] {}, "什么也不做");
    ASSERT_TRUE(runToEnd(nothing));
    auto toggle = test->perform(
        "视图 ▸ 键盘快捷键", [&player] { player.window()->toggleShortcutsHelp(); }, std::string("键盘快捷键"));
    ASSERT_TRUE(runToEnd(toggle));
    EXPECT_FALSE(player.window()->showShortcuts()) << "a mode toggle is fired a second time";
    EXPECT_EQ(test->changed, 2);
    EXPECT_EQ(test->unchanged, 1);
    const std::string log = selfTestLog();
    auto lineOf = [&log](const std::string& start) {
        const size_t at = log.find(start);
        return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
    };
    EXPECT_EQ(lineOf("✓ 音量 ▸ 一半"), "✓ 音量 ▸ 一半 → HUD: -→音量 40%") << log;
    EXPECT_NE(log.find("] ○ 什么也不做（无可见变化）\n"), std::string::npos) << log;
    EXPECT_EQ(lineOf("✓ 视图 ▸ 键盘快捷键"), "✓ 视图 ▸ 键盘快捷键 → 快捷键帮助: 关→开") << log;
    EXPECT_EQ(lineOf("  ↺ 已复原："), "  ↺ 已复原：快捷键帮助: 开→关") << log;
}

TEST_F(SelfTestOnPlayer, BackToPlainStateClosesWhatTheSweepsOpened) {
    PlayerController& player = *harness.controller;
    player.history()->notePlayed(MediaItem(harness.file("a.mp3")));
    player.history()->promptClearPlayHistory();
    player.library()->requestDeletePlaylist(QString::fromStdString(player.library()->createPlaylist(std::nullopt)));
    player.window()->toggleShortcutsHelp();
    player.window()->selectTab(MainTab::equalizer);
    ASSERT_TRUE(player.history()->asksClearPlayHistory());
    ASSERT_TRUE(player.library()->asksDeletePlaylist());
    auto plain = test->backToPlainState();
    ASSERT_TRUE(runToEnd(plain));
    EXPECT_FALSE(player.history()->asksClearPlayHistory());
    EXPECT_FALSE(player.library()->asksDeletePlaylist());
    EXPECT_FALSE(player.window()->showShortcuts());
    EXPECT_EQ(player.window()->tab(), MainTab::nowPlaying);
    EXPECT_FALSE(player.escapeOnce()) << "nothing is left to leave";
}

TEST_F(SelfTestOnPlayer, AMissingGroupIsNamedInTheLog) {
    auto group = test->runGroup(std::string("一个这一版里没有的检查组，名字很长"));
    ASSERT_TRUE(runToEnd(group));
    EXPECT_NE(selfTestLog().find("– 检查组 一个这一版里没有的检查组，名字很长 不在这一版里，跳过\n"),
              std::string::npos)
        << selfTestLog();
}

TEST_F(SelfTestOnPlayer, SweepOfAnUnknownContextIsOnlyItsHeading) {
    auto sweep = test->sweepContext("没有这个区域");
    ASSERT_TRUE(runToEnd(sweep));
    EXPECT_NE(selfTestLog().find("== 右键菜单：没有这个区域\n"), std::string::npos);
    EXPECT_EQ(test->changed + test->unchanged + test->skipped, 0);
}

} // namespace
} // namespace quarl
