#pragma once
// MenuNode: one menu item as data (command, submenu, divider or header); menus are arrays of them.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarl {

// The modifiers of an item's keyboard shortcut, as the original key names them.
enum class MenuModifier : uint8_t { command = 1, shift = 2, option = 4, control = 8 };

// A subset of the four modifiers.
class MenuModifiers {
public:
    constexpr MenuModifiers() = default;
    constexpr MenuModifiers(MenuModifier one) : bits_(static_cast<uint8_t>(one)) {}
    constexpr MenuModifiers operator|(MenuModifiers other) const {
        return MenuModifiers(uint8_t(bits_ | other.bits_));
    }
    constexpr bool contains(MenuModifier one) const { return (bits_ & static_cast<uint8_t>(one)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr bool operator==(const MenuModifiers&) const = default;

private:
    constexpr explicit MenuModifiers(uint8_t bits) : bits_(bits) {}
    uint8_t bits_ = 0;
};

constexpr MenuModifiers operator|(MenuModifier a, MenuModifier b) {
    return MenuModifiers(a) | MenuModifiers(b);
}

// The key of a shortcut: one character ("o", "/", "=") or a named key.
struct MenuKey {
    enum class Named { character, space, leftArrow, rightArrow, upArrow, downArrow, deleteKey, returnKey, escape };
    Named named = Named::character;
    std::string character; // UTF-8, for `character` keys only

    static MenuKey of(std::string character) { return {Named::character, std::move(character)}; }
    static MenuKey space() { return {Named::space, {}}; }
    static MenuKey leftArrow() { return {Named::leftArrow, {}}; }
    static MenuKey rightArrow() { return {Named::rightArrow, {}}; }
    static MenuKey upArrow() { return {Named::upArrow, {}}; }
    static MenuKey downArrow() { return {Named::downArrow, {}}; }
    static MenuKey deleteKey() { return {Named::deleteKey, {}}; }
    static MenuKey returnKey() { return {Named::returnKey, {}}; }
    static MenuKey escape() { return {Named::escape, {}}; }
    bool operator==(const MenuKey&) const = default;
};

// One menu item as data. Nodes have no identity of their own: renderers identify rows by position.
struct MenuNode {
    enum class Kind { action, submenu, divider, header };

    std::string title;
    std::optional<std::string> symbol;
    std::optional<MenuKey> key;
    MenuModifiers mods;
    std::optional<bool> checked;
    bool enabled = true;
    bool destructive = false;
    // Shown when the pointer rests on the entry: for a greyed one, what the user can do to make it
    // available (shown at once, and again on a click). Empty for none.
    std::string tip;
    // What a click on the greyed entry does besides showing its tip: tells the reason in the
    // window, where the menu's user looks once it closes. Empty for nothing.
    std::function<void()> explain;
    Kind kind = Kind::action;
    // The name of the action-table row an item was made from ("playPause"); empty for items
    // built for one menu only (a device, a preset, a recent file).
    std::string command;
    // The command of an action item (captures what it needs); empty for every other kind.
    std::function<void()> action;
    // The children of a submenu, in display order.
    std::vector<MenuNode> children;

    // A command; an item built without a key still carries Command in `mods`.
    static MenuNode item(std::string title, std::optional<std::string> symbol, std::function<void()> action,
                         bool enabled = true);
    static MenuNode submenu(std::string title, std::optional<std::string> symbol,
                            std::vector<MenuNode> children, bool enabled = true);
    static MenuNode divider();
    static MenuNode header(std::string title);

    // Builder steps for the optional fields of an action item.
    MenuNode withKey(MenuKey key, MenuModifiers mods) &&;
    MenuNode withChecked(bool on) &&;
    MenuNode asDestructive() &&;
    // The tip, and for a greyed entry what a click on it tells (see `explain`).
    MenuNode withTip(std::string text, std::function<void()> tell = {}) &&;
    // The tip of an entry that may be greyed: why it is, while it is; a live entry gets no tip.
    MenuNode greyedBecause(std::string why) &&;

    // Every action item reachable from this node with its title path ("a ▸ b ▸ c"), in order.
    std::vector<std::pair<std::string, const MenuNode*>> flatten(const std::string& prefix) const;
};

// `flatten` of every node of a menu, concatenated in order.
std::vector<std::pair<std::string, const MenuNode*>> flatten(const std::vector<MenuNode>& nodes,
                                                             const std::string& prefix);

// The shortcut as shown on Linux ("Ctrl+Shift+M", "Alt+=", "Space", "Left"); empty without a key.
// Command is Ctrl, Option is Alt, Control is Meta; letters are shown upper case.
std::string shortcutText(const std::optional<MenuKey>& key, MenuModifiers mods);
// The same shortcut with arrow glyphs and the space bar's name, as the shortcuts panel and the
// tooltips write it ("Ctrl+←", "↑", "空格", "Ctrl+Shift+Backspace").
std::string shortcutGlyphs(const std::optional<MenuKey>& key, MenuModifiers mods);

} // namespace quarl
