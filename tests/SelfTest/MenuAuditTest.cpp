// The context-menu audit's pure parts: its three rules, the places of an item and the two reports.
#include "SelfTest/Audits/MenuAudit.h"

#include <gtest/gtest.h>

namespace quarl {
namespace {

// Builds small menus as MenuNode trees and compares the lines and Markdown tables that the
// menuaudit functions make of them with literal text. The helpers below put the trees together,
// and their actions are empty because the audit is given titles, commands and structure to read,
// not items to fire. Menus pairs an area's name with its nodes; the right-click areas and the menu
// bar are passed as two separate lists, and a title may be found in either.
MenuNode act(const std::string& title) {
    return MenuNode::item(title, std::nullopt, [] {});
}

MenuNode checkedAct(const std::string& title) {
    return MenuNode::item(title, std::nullopt, [] {}).withChecked(true);
}

MenuNode sub(const std::string& title, std::vector<MenuNode> children) {
    return MenuNode::submenu(title, std::nullopt, std::move(children));
}

// Puts the two add items and a divider in front of `rest`, the opening that topItemsLine accepts.
std::vector<MenuNode> withAdds(std::vector<MenuNode> rest) {
    std::vector<MenuNode> nodes{act("添加歌曲…"), act("添加文件夹…"), MenuNode::divider()};
    for (MenuNode& node : rest) {
        nodes.push_back(std::move(node));
    }
    return nodes;
}

TEST(MenuAuditRules, TopItemsAreTheTwoAddItemsInOrder) {
    struct Case {
        std::vector<MenuNode> nodes;
        std::string line;
    };
    std::vector<Case> cases;
    cases.push_back({withAdds({act("播放")}), "✓ 区：最顶上是 添加歌曲… / 添加文件夹…"});
    cases.push_back({{act("添加文件夹…"), act("添加歌曲…")}, "✗ 区：最顶上是 添加文件夹… / 添加歌曲…"});
    // The divider takes the first of the two places and has an empty title, hence the two spaces
    // before the slash. The rule looks at the first two nodes as they stand and does not skip
    // ahead to items.
    cases.push_back({{MenuNode::divider(), act("添加歌曲…"), act("添加文件夹…")}, "✗ 区：最顶上是  / 添加歌曲…"});
    cases.push_back({{act("添加歌曲…")}, "✗ 区：最顶上是 添加歌曲…"});
    cases.push_back({{sub("字幕", {act("关闭字幕")}), act("添加歌曲…")}, "✗ 区：最顶上是 字幕 / 添加歌曲…"});
    for (const Case& c : cases) {
        EXPECT_EQ(menuaudit::topItemsLine("区", c.nodes), c.line);
    }
}

// Items are matched by command and not by title, so a renamed group still counts and equal titles
// without commands do not. The position in the menu does not matter either.
TEST(MenuAuditRules, AnAreaCarriesTheAddGroupWhenItHoldsEveryItemOfTheCataloguesGroup) {
    auto made = [](const std::string& title, const std::string& command) {
        MenuNode node = act(title);
        node.command = command;
        return node;
    };
    // The divider at the end is part of the group but not required: the areas expected to carry
    // the group below have none.
    const std::vector<MenuNode> group{made("添加歌曲…", "addSongs"), made("添加文件夹…", "addFolder"), MenuNode::divider()};
    struct Case {
        const char* what;
        std::vector<MenuNode> nodes;
        bool carries;
    };
    std::vector<Case> cases;
    cases.push_back({"the group on top", {made("添加歌曲…", "addSongs"), made("添加文件夹…", "addFolder"), act("播放")}, true});
    cases.push_back({"the group below a mode's way out", {act("返回卡片模式"), made("添加歌曲…", "addSongs"), made("添加文件夹…", "addFolder")}, true});
    cases.push_back({"the group renamed, known by its commands", {made("添加音乐…", "addSongs"), made("添加目录…", "addFolder")}, true});
    cases.push_back({"only half of it", {made("添加歌曲…", "addSongs"), act("播放")}, false});
    cases.push_back({"a title alike without the command", {act("添加歌曲…"), act("添加文件夹…")}, false});
    cases.push_back({"a control's own items", {act("静音"), sub("输出设备", {act("默认")})}, false});
    for (const Case& c : cases) {
        EXPECT_EQ(menuaudit::carriesAddGroup(c.nodes, group), c.carries) << c.what;
    }
    // Without a special case, "holds every item" would be true of an empty group.
    EXPECT_FALSE(menuaudit::carriesAddGroup({made("添加歌曲…", "addSongs")}, {})) << "an empty group is carried by nothing";
}

TEST(MenuAuditRules, RepeatsAreLeafTitlesTwiceExceptTheNudgesAndRestores) {
    struct Case {
        std::vector<MenuNode> nodes;
        std::string line;
    };
    // The first figure counts top-level entries without headers and dividers, the second the
    // leaves at any depth. The second case has ten top-level nodes, less a header and a divider,
    // so 8; its leaves are six at the top plus one in each of the two submenus, also 8. The words
    // 没有重复 name the rule and stay in a failing line, where ✗ and the list after them tell the
    // result.
    std::vector<Case> cases;
    // The same leaf under two submenus repeats.
    cases.push_back({{sub("甲", {act("上移"), act("下移")}), sub("乙", {act("上移")}), act("下移")},
                     "✗ 区：第一层 3 项，全部可点 4 项，没有重复；重复：上移、下移"});
    // The nudges and the restores may repeat; a submenu named as an action is no repeat.
    cases.push_back({{act("提前 0.1 秒"), act("提前 0.1 秒"), act("推迟 0.1 秒"), sub("推迟 0.1 秒", {act("推迟 0.1 秒")}),
                      act("恢复（当前 1.0×）"), act("恢复（当前 0 半音）"), sub("循环", {act("x")}), act("循环"),
                      MenuNode::header("标题"), MenuNode::divider()},
                     "✓ 区：第一层 8 项，全部可点 8 项，没有重复"});
    for (const Case& c : cases) {
        EXPECT_EQ(menuaudit::repeatsLine("区", c.nodes), c.line);
    }
}

TEST(MenuAuditRules, SlimmedItemsAreFoundInTheMenuBarOrAsSubmenus) {
    // Between them the two lists hold a destination for each of the eight table entries. A submenu
    // counts by its own title, whether or not it has children.
    const menuaudit::Menus bar{{"显示", {sub("配色主题", {act("朱青")})}},
                               {"文件", {act("添加歌曲…")}}};
    menuaudit::Menus areas{{"封面卡片", {act("快退 15 秒"), sub("封面", {act("联网查找封面")})}},
                           {"播放列表条目", {sub("移动", {act("上移")})}},
                           {"播放控制条", {sub("循环与随机", {act("随机播放")}), sub("均衡器", {sub("均衡器预设", {})})}},
                           {"视频画面", {act("迷你窗")}}};
    EXPECT_EQ(menuaudit::slimmingLine(areas, bar), "✓ 精简不删功能：对照表 8 条，去处全都找得到");
    // Removes 视频画面, the only place that holds 迷你窗, so exactly one entry loses its destination.
    areas.pop_back();
    EXPECT_EQ(menuaudit::slimmingLine(areas, bar),
              "✗ 精简不删功能：对照表 8 条，去处全都找得到；找不到：画中画 / 关于画中画 → 迷你窗");
}

TEST(MenuAuditPlaces, PlacesAreCutAtTheMatchAndCountedPastThree) {
    const menuaudit::Menus bar{{"显示", {sub("配色主题", {act("朱青"), act("云纹"), act("墨")})}}};
    const menuaudit::Menus areas{{"空白处", {sub("外观", {sub("配色主题", {act("朱青"), act("云纹")})})}}};
    // Right-click areas come before the menu bar. Each path ends at the matching title, so the
    // themes inside the submenu are not listed.
    EXPECT_EQ(menuaudit::locate("配色主题", areas, bar),
              (std::vector<std::string>{"右键·空白处 ▸ 外观 ▸ 配色主题", "菜单栏·显示 ▸ 配色主题"}));

    // One place more than a cell lists: three are written out, and the fourth shows only in the
    // total.
    const menuaudit::Menus four{{"封面卡片", {act("快退 15 秒")}}, {"进度条", {act("快退 15 秒")}},
                                {"播放控制条", {act("快退 15 秒")}}, {"歌词条", {act("快退 15 秒")}}};
    // The time is passed in as text, so the heading can be compared exactly.
    const std::string report = menuaudit::slimmingReport(four, {}, "2026-01-02 03:04:05 +0000");
    EXPECT_NE(report.find("| 封面卡片 | 快退 / 快进 | 统一合并为 15 秒，在进度条右键、菜单栏「播放」与 ← → 键 | 快退 15 秒 | "
                          "右键·封面卡片 ▸ 快退 15 秒<br>右键·进度条 ▸ 快退 15 秒<br>右键·播放控制条 ▸ 快退 15 秒"
                          "<br>…共 4 处 |\n"),
              std::string::npos)
        << report;
    // The third column is the table's fixed wording, while the last is looked up in the menus
    // given. Here the bar is empty, so the theme is not found although the wording says the menu
    // bar keeps it.
    EXPECT_NE(report.find("| 窗口空白处 | 配色主题 ▸ | 右键里去掉，改用右上角调色板按钮；菜单栏「显示」仍保留 | 配色主题 | "
                          "✗ 找不到 |\n"),
              std::string::npos);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(report.rfind("# 右键菜单精简：精简前 → 精简后\n\n由自测程序按菜单数据生成（2026-01-02 03:04:05 +0000）", 0), 0u);
    EXPECT_NE(report.find("| 歌词条 | 1 | 1 |\n"), std::string::npos);

    // Exactly three places fit, so no total may follow.
    const menuaudit::Menus three{{"封面卡片", {act("快退 15 秒")}}, {"进度条", {act("快退 15 秒")}},
                                 {"播放控制条", {act("快退 15 秒")}}};
    const std::string exact = menuaudit::slimmingReport(three, {}, "x");
    EXPECT_NE(exact.find("右键·播放控制条 ▸ 快退 15 秒 |\n"), std::string::npos);
    EXPECT_EQ(exact.find("…共"), std::string::npos);
}

TEST(MenuAuditReports, TheItemListDescribesSubmenusHeadersAndChecks) {
    // The bar in the area's name is meant to split it into two table columns, whereas the one in
    // the title a|b has to be escaped or it would break the row.
    const menuaudit::Menus areas{
        {"区 | 一",
         {MenuNode::header("循环"), checkedAct("随机播放"), MenuNode::divider(),
          sub("循环与随机", {checkedAct("列表循环"), act("a|b"),
                             sub("更多", {act("x"), act("y"), MenuNode::divider(), MenuNode::header("h"), act("z")})})}}};
    const std::string report = menuaudit::itemListReport(areas);
    // The six clickable items are 随机播放, 列表循环, a|b, x, y and z. A submenu's children are written
    // out one level deep; a submenu inside it shrinks to its count, 3 here, as its divider and
    // header are not counted.
    EXPECT_NE(report.find("| 区 | 一（6 个可点项） | 〔循环〕<br>随机播放 ✓<br>**循环与随机** ▸ 列表循环 ✓ / a\\|b / 更多 ▸（3 项） |\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.rfind("# 区域 → 右键菜单项\n\n", 0), 0u);
}

} // namespace
} // namespace quarl
