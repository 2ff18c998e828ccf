// MenuNode: the node forms, the title-path listing and the Linux shortcut text.
#include "Menus/MenuNode.h"

namespace quarl {

// Builds menu entries as plain values and turns trees of them into path lists and shortcut labels.
// The static forms create a node of one kind, and the rvalue-qualified steps then fill in optional
// fields and move the node on, so they chain on a temporary. The two flatten functions call each
// other to walk submenus depth first. The listing holds pointers into the tree it was given, so
// that tree must outlive the list and stay unmodified while it is used.
MenuNode MenuNode::item(std::string title, std::optional<std::string> symbol, std::function<void()> action,
                        bool enabled) {
    MenuNode node;
    node.title = std::move(title);
    node.symbol = std::move(symbol);
    // Command is preset even though no key is; it stays invisible until a key is set, because the
    // shortcut functions return an empty text without one.
    node.mods = MenuModifier::command;
    node.enabled = enabled;
    node.kind = Kind::action;
    node.action = std::move(action);
    return node;
}

MenuNode MenuNode::submenu(std::string title, std::optional<std::string> symbol,
                           std::vector<MenuNode> children, bool enabled) {
    MenuNode node;
    node.title = std::move(title);
    node.symbol = std::move(symbol);
    node.enabled = enabled;
    node.kind = Kind::submenu;
    node.children = std::move(children);
    return node;
}

MenuNode MenuNode::divider() {
    MenuNode node;
    node.kind = Kind::divider;
    return node;
}

MenuNode MenuNode::header(std::string title) {
    MenuNode node;
    node.title = std::move(title);
    node.enabled = false;
    node.kind = Kind::header;
    return node;
}

MenuNode MenuNode::withKey(MenuKey k, MenuModifiers m) && {
    key = std::move(k);
    mods = m;
    return std::move(*this);
}

MenuNode MenuNode::withChecked(bool on) && {
    checked = on;
    return std::move(*this);
}

MenuNode MenuNode::asDestructive() && {
    destructive = true;
    return std::move(*this);
}

MenuNode MenuNode::withTip(std::string text, std::function<void()> tell) && {
    tip = std::move(text);
    explain = std::move(tell);
    return std::move(*this);
}

// Reads `enabled` at the moment of the call, so the flag must be final by then. It replaces a tip
// set earlier, clearing it on a live entry, and leaves `explain` as it was.
MenuNode MenuNode::greyedBecause(std::string why) && {
    tip = enabled ? std::string() : std::move(why);
    return std::move(*this);
}

std::vector<std::pair<std::string, const MenuNode*>> MenuNode::flatten(const std::string& prefix) const {
    // With prefix "a" and title "b" the path is "a ▸ b"; an empty prefix adds no leading
    // separator.
    const std::string path = prefix.empty() ? title : prefix + " \u25B8 " + title;
    switch (kind) {
    case Kind::action:
        return {{path, this}};
    case Kind::submenu:
        // The qualification is needed because the member of the same name hides the free function.
        // The submenu itself is not listed, only the actions below it, so an empty one yields
        // nothing.
        return quarl::flatten(children, path);
    case Kind::divider:
    case Kind::header:
        break;
    }
    return {};
}

std::vector<std::pair<std::string, const MenuNode*>> flatten(const std::vector<MenuNode>& nodes,
                                                             const std::string& prefix) {
    std::vector<std::pair<std::string, const MenuNode*>> all;
    for (const MenuNode& node : nodes) {
        auto part = node.flatten(prefix);
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::string shortcutText(const std::optional<MenuKey>& key, MenuModifiers mods) {
    // Modifiers alone give no text; otherwise a keyless item with its preset Command would show
    // "Ctrl+".
    if (!key) {
        return {};
    }
    std::string text;
    // Qt's own order of the modifier names, so the text reads back through QKeySequence unchanged.
    if (mods.contains(MenuModifier::command)) {
        text += "Ctrl+";
    }
    if (mods.contains(MenuModifier::option)) {
        text += "Alt+";
    }
    if (mods.contains(MenuModifier::shift)) {
        text += "Shift+";
    }
    if (mods.contains(MenuModifier::control)) {
        text += "Meta+";
    }
    switch (key->named) {
    case MenuKey::Named::space:
        return text + "Space";
    case MenuKey::Named::leftArrow:
        return text + "Left";
    case MenuKey::Named::rightArrow:
        return text + "Right";
    case MenuKey::Named::upArrow:
        return text + "Up";
    case MenuKey::Named::downArrow:
        return text + "Down";
    case MenuKey::Named::deleteKey:
        return text + "Backspace";
    case MenuKey::Named::returnKey:
        return text + "Return";
    case MenuKey::Named::escape:
        return text + "Esc";
    case MenuKey::Named::character:
        break;
    }
    std::string character = key->character;
    // Only a single ASCII letter is raised, so "m" with Command and Shift gives "Ctrl+Shift+M",
    // while digits, signs and multi-byte UTF-8 characters pass through unchanged.
    if (character.size() == 1 && character[0] >= 'a' && character[0] <= 'z') {
        character[0] = static_cast<char>(character[0] - 'a' + 'A');
    }
    return text + character;
}

std::string shortcutGlyphs(const std::optional<MenuKey>& key, MenuModifiers mods) {
    if (!key) {
        return {};
    }
    // The modifiers as shortcutText writes them, then the key's own glyph.
    std::string text = shortcutText(MenuKey::of(""), mods);
    switch (key->named) {
    case MenuKey::Named::space:
        return text + "空格";
    case MenuKey::Named::leftArrow:
        return text + "←";
    case MenuKey::Named::rightArrow:
        return text + "→";
    case MenuKey::Named::upArrow:
        return text + "↑";
    case MenuKey::Named::downArrow:
        return text + "↓";
    case MenuKey::Named::returnKey:
        return text + "回车";
    case MenuKey::Named::deleteKey:
    case MenuKey::Named::escape:
    case MenuKey::Named::character:
        break;
    }
    // Keys without a glyph here reuse the plain name. Empty modifiers are passed because `text`
    // already holds them; passing `mods` would give "Ctrl+Ctrl+O".
    return text + shortcutText(key, MenuModifiers());
}

} // namespace quarl
