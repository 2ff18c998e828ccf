#pragma once
// MenuSlimming: one record of how the context menus were made shorter: where an item was, what it
// was, the item that now does its work, and how the change was made.

#include <string>
#include <vector>

namespace quarl {

struct MenuSlimming {
    std::string area;
    std::string before;
    std::string current;
    std::string how;

    // The eight records, in the order the menu report lists them.
    static const std::vector<MenuSlimming>& table();
};

} // namespace quarl
