#pragma once
// MenuCatalog: the context menus of the views as data, each built fresh from the controller's state.

#include "Menus/MenuNode.h"
#include "Player/ParamCard.h"
#include "PlayerCore/Media/MediaItem.h"

#include <vector>

namespace quarl {

class PlayerController;

// Builders of menus: each reads the controller when called and returns new nodes whose actions
// hold the controller weakly (a menu left open after the controller is gone does nothing).
namespace MenuCatalog {

// "添加歌曲…", "添加文件夹…" and a divider: the group that opens several context menus.
std::vector<MenuNode> addItems(PlayerController& c);
// The recent-files submenu "最近打开".
MenuNode recentMenu(PlayerController& c);
// The switch "自动补封面（联网查官方封面）".
MenuNode onlineCoverItem(PlayerController& c);
// The "加入歌单" submenu that adds `items` to a user playlist or to a new one.
MenuNode addToPlaylistMenu(PlayerController& c, const std::vector<MediaItem>& items);
// The context menu of the carousel card of queue index `index`; empty outside the queue.
std::vector<MenuNode> card(PlayerController& c, int index);
// The cover submenu's five nodes of that card; empty outside the queue.
std::vector<MenuNode> coverItems(PlayerController& c, int index);
// The mini-window menu of the catalogue of context menus (the mini view itself shows `blank`).
std::vector<MenuNode> mini(PlayerController& c);
// The menu of empty window areas: the root view's background, the carousel's and the mini player.
std::vector<MenuNode> blank(PlayerController& c);
// The speed and pitch submenu "变速与变调".
MenuNode speedMenu(PlayerController& c);
// The A-B loop submenu "区间循环（A-B）"; `shortcuts` false leaves out the four loop keys.
MenuNode loopMenu(PlayerController& c, bool shortcuts);
// The context menu of a parameter card above the play bar.
std::vector<MenuNode> paramCard(PlayerController& c, ParamCard card);

} // namespace MenuCatalog

} // namespace quarl
