// The node model: node forms, the title paths of `flatten` and the Linux shortcut texts.
#include "Menus/MenuNode.h"

#include <gtest/gtest.h>

using namespace quarl;

// Four factories build the nodes. An item starts enabled, unchecked and not destructive, and
// carries Command in `mods` even with no key to go with it. A submenu and a divider have no
// modifiers at all, and a header is the form that comes out disabled. Code that reads `mods`
// therefore has to look at `key` first.
TEST(MenuNode, FormsFillTheFieldsTheyDoNotSet) {
    const MenuNode item = MenuNode::item("打开", "doc", [] {});
    EXPECT_EQ(item.kind, MenuNode::Kind::action);
    EXPECT_TRUE(item.mods.contains(MenuModifier::command)) << "an item without a key still carries Command";
    EXPECT_FALSE(item.key);
    EXPECT_FALSE(item.checked);
    EXPECT_TRUE(item.enabled);
    EXPECT_FALSE(item.destructive);

    const MenuNode sub = MenuNode::submenu("最近打开", "clock", {});
    EXPECT_EQ(sub.kind, MenuNode::Kind::submenu);
    EXPECT_TRUE(sub.mods.empty());
    EXPECT_TRUE(sub.enabled);

    const MenuNode divider = MenuNode::divider();
    EXPECT_EQ(divider.title, "");
    EXPECT_TRUE(divider.enabled);
    EXPECT_TRUE(divider.mods.empty());

    const MenuNode header = MenuNode::header("暂无记录");
    EXPECT_FALSE(header.enabled);
    EXPECT_FALSE(header.symbol);
}

// The tree is a, divider, h, b holding b2 (which holds c) and d, and an empty submenu. `flatten`
// walks it depth first, so c comes before d, and the empty submenu adds nothing.
TEST(MenuNode, FlattenListsEveryCommandUnderItsTitlePath) {
    std::vector<MenuNode> menu;
    menu.push_back(MenuNode::item("a", std::nullopt, [] {}));
    menu.push_back(MenuNode::divider());
    menu.push_back(MenuNode::header("h"));
    std::vector<MenuNode> inner;
    inner.push_back(MenuNode::item(
        "c", std::nullopt, [] {}, false));
    std::vector<MenuNode> middle;
    middle.push_back(MenuNode::submenu("b2", std::nullopt, std::move(inner)));
    middle.push_back(MenuNode::item("d", std::nullopt, [] {}));
    menu.push_back(MenuNode::submenu("b", std::nullopt, std::move(middle)));
    menu.push_back(MenuNode::submenu("empty", std::nullopt, {}));

    // The second argument is a prefix for the paths: with "" the first entry is plain "a", without
    // a separator in front, and with "菜单" it becomes "菜单 ▸ a".
    const auto all = flatten(menu, "");
    ASSERT_EQ(all.size(), 3u) << "dividers, headers and submenus are no entries of their own";
    EXPECT_EQ(all[0].first, "a");
    EXPECT_EQ(all[1].first, "b \u25B8 b2 \u25B8 c") << "a disabled command is listed too";
    EXPECT_EQ(all[2].first, "b \u25B8 d");
    EXPECT_EQ(all[1].second->title, "c");
    EXPECT_EQ(flatten(menu, "菜单")[0].first, "菜单 \u25B8 a");
    EXPECT_TRUE(MenuNode::divider().flatten("").empty());
    EXPECT_TRUE(MenuNode::header("x").flatten("").empty());
}

// Command is written Ctrl, option Alt and control Meta, in the order Ctrl, Alt, Shift, and letters
// become capitals. A missing key gives an empty text whatever the modifiers are.
TEST(MenuNode, ShortcutTextsAreTheLinuxForm) {
    struct Case {
        std::optional<MenuKey> key;
        MenuModifiers mods;
        std::string text;
    };
    const Case cases[] = {
        {std::nullopt, MenuModifier::command, ""},
        {MenuKey::of("o"), MenuModifier::command, "Ctrl+O"},
        {MenuKey::of("c"), MenuModifier::command | MenuModifier::shift, "Ctrl+Shift+C"},
        {MenuKey::of("o"), MenuModifier::command | MenuModifier::option | MenuModifier::shift,
         "Ctrl+Alt+Shift+O"},
        {MenuKey::of("="), MenuModifier::option, "Alt+="},
        {MenuKey::of("\\"), MenuModifiers(), "\\"},
        {MenuKey::of("/"), MenuModifier::command, "Ctrl+/"},
        {MenuKey::of("t"), MenuModifier::control, "Meta+T"},
        {MenuKey::space(), MenuModifiers(), "Space"},
        {MenuKey::leftArrow(), MenuModifier::command, "Ctrl+Left"},
        {MenuKey::rightArrow(), MenuModifiers(), "Right"},
        {MenuKey::deleteKey(), MenuModifier::command, "Ctrl+Backspace"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(shortcutText(k.key, k.mods), k.text);
    }
}
