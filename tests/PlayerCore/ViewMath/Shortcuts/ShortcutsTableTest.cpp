// Tests of the keyboard-shortcuts panel's table: its groups, its fixed texts and the Linux key names.
#include "PlayerCore/ViewMath/Shortcuts/ShortcutsTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quarl;

namespace {

std::vector<std::string> descriptionsOf(std::string_view keys) {
    std::vector<std::string> found;
    for (const ShortcutGroup& group : shortcutGroups()) {
        for (const ShortcutRow& row : group.rows) {
            if (row.keys == keys) {
                found.emplace_back(row.description);
            }
        }
    }
    return found;
}

} // namespace

TEST(ShortcutsTable, FiveGroupsInOrderWithTheirRows) {
    struct Expected {
        std::string_view title;
        size_t rows;
        std::string_view firstKeys;
        std::string_view lastKeys;
    };
    const Expected expected[] = {
        {"播放", 10, "空格", "Ctrl+Alt+B"},     {"音频", 3, "↑ ↓ / Ctrl+↑ Ctrl+↓", "Ctrl+Alt+E"},
        {"视频", 4, "F", "Ctrl+Shift+U"},       {"文件与列表", 7, "Ctrl+O / Ctrl+Shift+O", "Ctrl+Shift+R"},
        {"显示与窗口", 9, "点底栏封面", "Esc"},
    };
    const auto groups = shortcutGroups();
    ASSERT_EQ(groups.size(), std::size(expected));
    for (size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(groups[i].title, expected[i].title);
        ASSERT_EQ(groups[i].rows.size(), expected[i].rows);
        EXPECT_EQ(groups[i].rows.front().keys, expected[i].firstKeys);
        EXPECT_EQ(groups[i].rows.back().keys, expected[i].lastKeys);
    }
}

TEST(ShortcutsTable, KeyTextsUseTheLinuxNames) {
    // No key glyphs of the other desktop and no names of its file manager anywhere.
    const char* foreign[] = {"⌘", "⌥", "⇧", "⌫", "⌃", "访达", "Cmd", "Option"};
    for (const ShortcutGroup& group : shortcutGroups()) {
        for (const ShortcutRow& row : group.rows) {
            for (const char* glyph : foreign) {
                EXPECT_EQ(std::string(row.keys).find(glyph), std::string::npos) << row.keys;
                EXPECT_EQ(std::string(row.description).find(glyph), std::string::npos) << row.description;
            }
        }
    }
    // Modifiers in one order: Ctrl, then Alt, then Shift.
    for (std::string_view keys : {"Ctrl+Alt+S", "Ctrl+Shift+M", "Ctrl+Alt+T", "Ctrl+Shift+U"}) {
        EXPECT_EQ(descriptionsOf(keys).size(), 1u) << keys;
    }
    EXPECT_EQ(descriptionsOf("Ctrl+Shift+R"), std::vector<std::string>{"在文件管理器中显示"});
}

TEST(ShortcutsTable, FixedTextsThatMatter) {
    // Escape is listed twice, with different descriptions.
    EXPECT_EQ(descriptionsOf("Esc"),
              (std::vector<std::string>{"一层层退出：卡片、翻面、全屏、迷你窗…", "逐层返回"}));
    // The speed row's keys: bracket, space, bracket, space, backslash.
    EXPECT_EQ(descriptionsOf("[ ] \\"), std::vector<std::string>{"减速 / 加速 / 正常"});
    EXPECT_EQ(std::string_view("[ ] \\").size(), 5u);
    // The arrow keys say 15 s whatever the step setting, and the time jump stays listed.
    EXPECT_EQ(descriptionsOf("← →"), std::vector<std::string>{"快退 / 快进 15 秒（按住连续快进快退）"});
    EXPECT_EQ(descriptionsOf("Ctrl+J"), std::vector<std::string>{"跳转到时间"});
    EXPECT_EQ(descriptionsOf(", ."), std::vector<std::string>{"轮播左右翻"});
}
