#pragma once
// MenuTestSupport: reading menu node trees in tests (titles, lookup by title).

#include "Menus/MenuCatalog.h"
#include "Menus/MenuNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarl::testing {

// The titles of a menu's nodes, a divider as "—".
inline std::vector<std::string> titles(const std::vector<MenuNode>& nodes) {
    std::vector<std::string> all;
    for (const MenuNode& node : nodes) {
        all.push_back(node.kind == MenuNode::Kind::divider ? "—" : node.title);
    }
    return all;
}

// The node with this title (a failed test and a blank node when there is none).
inline const MenuNode& node(const std::vector<MenuNode>& nodes, const std::string& title) {
    for (const MenuNode& n : nodes) {
        if (n.title == title) {
            return n;
        }
    }
    ADD_FAILURE() << "no node \"" << title << "\"";
    static const MenuNode none;
    return none;
}

inline bool has(const std::vector<MenuNode>& nodes, const std::string& title) {
    for (const MenuNode& n : nodes) {
        if (n.title == title) {
            return true;
        }
    }
    return false;
}

// Runs the command of the node with this title.
inline void fire(const std::vector<MenuNode>& nodes, const std::string& title) {
    const MenuNode& n = node(nodes, title);
    ASSERT_EQ(n.kind, MenuNode::Kind::action) << title;
    ASSERT_TRUE(n.action) << title;
    n.action();
}

// Every menu of the menu bar and of the catalogue of context menus, with its name.
inline std::vector<std::pair<std::string, std::vector<MenuNode>>> everyMenu(PlayerController& c) {
    auto all = MenuCatalog::menuBar(c);
    all.emplace_back("丹霓", MenuCatalog::app(c));
    for (auto& context : MenuCatalog::allContexts(c)) {
        all.push_back(std::move(context));
    }
    return all;
}

} // namespace quarl::testing
