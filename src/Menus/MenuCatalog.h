#pragma once
// MenuCatalog: the context menus of the views as data, each built fresh from the controller's state.

#include "Menus/MenuNode.h"
#include "Player/Cards/ParamCard.h"
#include "PlayerCore/Media/MediaItem.h"

#include <string>
#include <utility>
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
// The full-window cover viewer's menu: zoom, full screen, the picture's size, leaving the viewer.
std::vector<MenuNode> viewer(PlayerController& c);
// The mini-window menu of the catalogue of context menus (the mini view itself shows `blank`).
std::vector<MenuNode> mini(PlayerController& c);
// The menu of empty window areas: the root view's background, the carousel's and the mini player.
std::vector<MenuNode> blank(PlayerController& c);
// The speed and pitch submenu "变速与变调".
MenuNode speedMenu(PlayerController& c);
// The A-B loop submenu "区间循环（A-B）"; `shortcuts` false leaves out the four loop keys.
MenuNode loopMenu(PlayerController& c, bool shortcuts);
// The context menu of a parameter card above the play bar: the items of its card-table row, then
// "收起这张卡片（Esc）".
std::vector<MenuNode> paramCard(PlayerController& c, ParamCard card);

// The repeat and shuffle submenu "循环与随机".
MenuNode repeatMenu(PlayerController& c);
// The output-device submenu "输出设备": one item per device, the current one checked.
MenuNode outputMenu(PlayerController& c);
// The audio-track submenu "音轨".
MenuNode audioTrackMenu(PlayerController& c);
// The equalizer-preset submenu "均衡器预设": the built-in presets, then the user's.
MenuNode presetMenu(PlayerController& c);
// The headphone-correction submenu "耳机校正（AutoEq）".
MenuNode autoEqMenu(PlayerController& c);
// The equalizer card's context menu, also its ellipsis menu (MenuCatalog+Equalizer.cpp).
std::vector<MenuNode> equalizer(PlayerController& c);
// The subtitle-track submenu "字幕": "关闭字幕" and one item per subtitle track.
MenuNode subtitleMenu(PlayerController& c);
// The speech-recognition and online-subtitle submenu "自动字幕与在线字幕" / "自动歌词与在线字幕".
MenuNode subtitleToolsMenu(PlayerController& c);
// The switch "自动搜索歌词（LRCLIB）".
MenuNode lyricsItem(PlayerController& c);

// The play bar's own menu: adding, transport, the mode submenus, equalizer, output, mini window.
std::vector<MenuNode> playBar(PlayerController& c);
// The seek bar's menu: 15-second steps, then the A-B loop items under their header.
std::vector<MenuNode> progressBar(PlayerController& c);
// The menu of the lyrics strip and of the lyrics button.
std::vector<MenuNode> lyricsArea(PlayerController& c);
// The volume control's menu: mute, output devices, equalizer.
std::vector<MenuNode> volumeArea(PlayerController& c);
// The equalizer submenu "均衡器" of the play-bar and volume menus.
MenuNode eqMenu(PlayerController& c);
// The subtitle submenu "字幕" of the captions button: the tracks, then loading a subtitle file.
MenuNode subtitleAllMenu(PlayerController& c);
// The captions button's context menu: subtitles, their tools, audio tracks, speed, mini window.
std::vector<MenuNode> trackButton(PlayerController& c);

// ---- The menu bar ----
// The application menu "丹霓": about, settings, quit.
std::vector<MenuNode> app(PlayerController& c);
// "文件", "编辑", "播放", "音频", "视频", "播放列表", "显示", "窗口" and "帮助".
std::vector<MenuNode> file(PlayerController& c);
std::vector<MenuNode> edit(PlayerController& c);
std::vector<MenuNode> playback(PlayerController& c);
std::vector<MenuNode> audio(PlayerController& c);
std::vector<MenuNode> video(PlayerController& c);
std::vector<MenuNode> playlist(PlayerController& c);
std::vector<MenuNode> view(PlayerController& c);
std::vector<MenuNode> window(PlayerController& c);
std::vector<MenuNode> help(PlayerController& c);
// The aspect submenu "画面比例" and the rotation submenu "旋转" of the video menu.
MenuNode aspectMenu(PlayerController& c);
MenuNode rotationMenu(PlayerController& c);
// The sort submenu "排序" and the theme submenu "配色主题".
MenuNode sortMenu(PlayerController& c);
MenuNode themeMenu(PlayerController& c);
// The nine menus of the menu bar with their titles, in order (the application menu is not one).
std::vector<std::pair<std::string, std::vector<MenuNode>>> menuBar(PlayerController& c);

// ---- Context menus of the catalogue ----
// The video picture's menu.
std::vector<MenuNode> videoSurface(PlayerController& c);
// Every context-menu area with its menu as the controller stands now. The equalizer and
// cover-viewer areas join when their views are built.
std::vector<std::pair<std::string, std::vector<MenuNode>>> allContexts(PlayerController& c);

// The playlist panel (MenuCatalog+Playlist.cpp): a queue row; the panel's background (the shown
// user playlist's, while one is shown); a shown user playlist's background; one of its rows. The
// row menus are empty outside their list; their actions find the row by the item's path.
std::vector<MenuNode> playlistRow(PlayerController& c, int index);
std::vector<MenuNode> playlistBlank(PlayerController& c);
std::vector<MenuNode> userPlaylistBlank(PlayerController& c, const std::string& id);
std::vector<MenuNode> userPlaylistRow(PlayerController& c, const std::string& id, int row);
// The panel header's "…" menu: the playlist menu of the menu bar without its history group while
// the queue shows, the shown user playlist's background menu without its add group while one does.
std::vector<MenuNode> playlistHeader(PlayerController& c);

} // namespace MenuCatalog

} // namespace quarl
