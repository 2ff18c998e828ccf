#pragma once
// The context-menu audit's pure parts: its three rules over the menus as data (the two add items
// on top, no repeated item, every slimmed item still found), the places of an item, and the two
// Markdown reports.

#include "Menus/MenuNode.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarl::menuaudit {

// (title, top-level nodes) of the context-menu areas, or of the menu-bar menus.
using Menus = std::vector<std::pair<std::string, std::vector<MenuNode>>>;

// The parameter cards' areas ("参数卡片·…"), which keep their own items on top.
bool isParamCard(const std::string& area);

// Whether a menu carries the catalogue's add group: every action of `group` (known by its command,
// or by its title when it has none) is somewhere in `nodes`. An area that carries it must open with
// it; the seek bar, lyrics strip, captions button, volume, equalizer, mini window and cover viewer
// menus hold only their own control's items.
bool carriesAddGroup(const std::vector<MenuNode>& nodes, const std::vector<MenuNode>& group);

// Top-level actions and submenus; every action at any depth.
int firstLevelCount(const std::vector<MenuNode>& nodes);
int allItemsCount(const std::vector<MenuNode>& nodes);

// Every title in menu order: actions, and submenus followed by their children's titles.
std::vector<std::string> allTitles(const std::vector<MenuNode>& nodes);

// "✓/✗ <area>：最顶上是 a / b": whether the first two nodes are "添加歌曲…" and "添加文件夹…".
std::string topItemsLine(const std::string& area, const std::vector<MenuNode>& nodes);

// "✓/✗ <area>：第一层 n 项，全部可点 m 项，没有重复[；重复：a、b]": leaf titles that occur
// twice, the nudges "提前 0.1 秒" / "推迟 0.1 秒" and the "恢复（当前…" items excepted.
std::string repeatsLine(const std::string& area, const std::vector<MenuNode>& nodes);

// "✓/✗ 精简不删功能：对照表 8 条，去处全都找得到[；找不到：…]": every record's current item is
// the beginning of some title of the areas or of the menu bar.
std::string slimmingLine(const Menus& areas, const Menus& menuBar);

// Where an item whose path has a part beginning with `key` is: "右键·<area> ▸ …" then
// "菜单栏·<menu> ▸ …", each path cut at its first matching part, each place once.
std::vector<std::string> locate(const std::string& key, const Menus& areas, const Menus& menuBar);

// A node's text in the item list ("**子菜单** ▸ a / b", "〔标题〕", "项 ✓"), or none.
std::optional<std::string> describe(const MenuNode& node, int depth);

// "右键菜单精简.md" and "右键菜单清单.md"; `stamp` is the moment written in the first.
std::string slimmingReport(const Menus& areas, const Menus& menuBar, const std::string& stamp);
std::string itemListReport(const Menus& areas);

} // namespace quarl::menuaudit
