// MenuCatalog: the menus of the menu bar (the application menu, then 文件, 编辑, 播放, 音频, 视频,
// 播放列表, 显示, 窗口, 帮助), their own submenus, the video picture's menu and the catalogue of
// context menus. Every command item is a row of the action table.
#include "Menus/MenuCatalog.h"

#include "Menus/ActionTable.h"
#include "Menus/GreyedReasons.h"
#include "Menus/MenuActions.h"
#include "Player/PlayerController.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"
#include "PlayerCore/Audio/EQBandCount.h"
#include "PlayerCore/Media/QueueSortKey.h"

#include <array>
#include <utility>

namespace quarl::MenuCatalog {

namespace {

using MenuActions::on;
using ActionTable::Placement;
using ActionTable::node;

// A context menu's item: the row's title and rules without its key.
MenuNode plain(PlayerController& c, std::string_view name) {
    return node(c, name, Placement().noKey());
}

// Takes the nodes by value so that each can be moved, submenus included, instead of copied. They
// keep their order and follow whatever `to` already holds.
void append(std::vector<MenuNode>& to, std::vector<MenuNode> nodes) {
    for (MenuNode& n : nodes) {
        to.push_back(std::move(n));
    }
}

// The first text of each pair is the value handed to setAspect and compared with the picture's
// aspectOverride; the second is the title shown. The value must match the stored override
// character for character, or its entry gets no tick.
constexpr std::array<std::pair<const char*, const char*>, 7> aspects{{
    {"no", "原始比例"},
    {"16:9", "16:9"},
    {"4:3", "4:3"},
    {"21:9", "21:9"},
    {"2.35:1", "2.35:1"},
    {"1:1", "1:1"},
    {"9:16", "9:16（竖屏）"},
}};

} // namespace

std::vector<MenuNode> app(PlayerController& c) {
    std::vector<MenuNode> nodes;
    nodes.push_back(node(c, "about"));
    nodes.push_back(node(c, "checkUpdates"));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(node(c, "settings"));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(node(c, "quit"));
    return nodes;
}

std::vector<MenuNode> file(PlayerController& c) {
    std::vector<MenuNode> nodes;
    nodes.push_back(node(c, "openFile"));
    nodes.push_back(node(c, "openFolder"));
    nodes.push_back(node(c, "openURL"));
    nodes.push_back(recentMenu(c));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(node(c, "addSongs"));
    nodes.push_back(node(c, "addFolder"));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(node(c, "savePlaylist"));
    nodes.push_back(node(c, "loadPlaylist"));
    return nodes;
}

std::vector<MenuNode> edit(PlayerController& c) {
    return {node(c, "editTags"), node(c, "copyInfo"), node(c, "reveal")};
}

std::vector<MenuNode> playback(PlayerController& c) {
    std::vector<MenuNode> nodes;
    nodes.push_back(node(c, "playPause"));
    nodes.push_back(node(c, "previous"));
    nodes.push_back(node(c, "next"));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(node(c, "seekBackward"));
    nodes.push_back(node(c, "seekForward"));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(speedMenu(c));
    nodes.push_back(repeatMenu(c));
    nodes.push_back(loopMenu(c, true));
    return nodes;
}

std::vector<MenuNode> audio(PlayerController& c) {
    std::vector<MenuNode> nodes;
    nodes.push_back(node(c, "mute"));
    nodes.push_back(outputMenu(c));
    nodes.push_back(audioTrackMenu(c));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(node(c, "equalizer"));
    nodes.push_back(presetMenu(c));
    std::vector<MenuNode> counts;
    // Read once before the loop, so that all the ticks are judged against the same count.
    const EQBandCount current = c.audio()->eq().bandCount;
    for (EQBandCount count : EQBandCount::allCases()) {
        // The same choices as in equalizer(), which builds its own list; a change to the action
        // here has to be made there too.
        counts.push_back(MenuNode::item(std::to_string(count.rawValue()) + " 段", std::nullopt,
                                        on(c, [count](PlayerController& p) { p.audio()->setBandCount(count, true); }))
                             .withChecked(current == count));
    }
    nodes.push_back(MenuNode::submenu("均衡器段数", "slider.horizontal.3", std::move(counts)));
    nodes.push_back(autoEqMenu(c));
    return nodes;
}

MenuNode aspectMenu(PlayerController& c) {
    // A std::string, so that the comparison with each `value` below is by content and not by
    // pointer.
    const std::string override_ = c.window()->picture().aspectOverride;
    std::vector<MenuNode> children;
    for (const auto& [value, title] : aspects) {
        // The values are plain ASCII, so the Latin-1 conversion loses nothing. The action holds
        // its own QString and needs neither the table nor the loop when it runs.
        const QString ratio = QString::fromLatin1(value);
        children.push_back(MenuNode::item(title, std::nullopt, on(c, [ratio](PlayerController& p) {
                                              // The picture may have gone while the menu was open.
                                              if (p.isVideo() && p.transport()->hasMedia()) {
                                                  p.window()->setAspect(ratio);
                                              }
                                          }))
                               .withChecked(override_ == value));
    }
    // The condition is the one the action tests again. noVideo is called whether or not it holds,
    // so its text fits the state only when the submenu is greyed; the condition and the reason
    // have to change together.
    return MenuNode::submenu("画面比例", "aspectratio", std::move(children),
                             c.isVideo() && c.transport()->hasMedia())
        .greyedBecause(GreyedReasons::noVideo(c));
}

// The children are rows of the action table. The submenu has a condition of its own on top, the
// same one as aspectMenu: the current item is a video and media is loaded.
MenuNode rotationMenu(PlayerController& c) {
    std::vector<MenuNode> children;
    children.push_back(node(c, "rotateRight"));
    children.push_back(node(c, "rotateLeft"));
    children.push_back(MenuNode::divider());
    children.push_back(node(c, "noRotation"));
    return MenuNode::submenu("旋转", "rotate.right", std::move(children),
                             c.isVideo() && c.transport()->hasMedia())
        .greyedBecause(GreyedReasons::noVideo(c));
}

std::vector<MenuNode> video(PlayerController& c) {
    std::vector<MenuNode> nodes;
    nodes.push_back(node(c, "fullScreen"));
    nodes.push_back(node(c, "miniWindow"));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(aspectMenu(c));
    nodes.push_back(rotationMenu(c));
    nodes.push_back(node(c, "screenshot"));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(subtitleMenu(c));
    nodes.push_back(node(c, "loadSubtitle"));
    nodes.push_back(subtitleToolsMenu(c));
    return nodes;
}

MenuNode sortMenu(PlayerController& c) {
    std::vector<MenuNode> children;
    for (QueueSortKey key : allQueueSortKeys) {
        // The action keeps only the key and sorts the queue as it stands when the item is chosen,
        // which may differ from the queue the menu was built for.
        children.push_back(MenuNode::item(std::string(hudText(key)), std::nullopt,
                                          on(c, [key](PlayerController& p) { p.queueing()->sortQueue(key); })));
    }
    // Sorting needs at least two items. An empty queue gives the empty-queue reason and a single
    // item the other one; with two or more that second text is still passed, but the submenu is
    // enabled.
    return MenuNode::submenu("排序", "arrow.up.arrow.down", std::move(children), c.queue().items().size() > 1)
        .greyedBecause(c.queue().items().empty() ? GreyedReasons::emptyQueue() : "只有一首，用不着排序");
}

std::vector<MenuNode> playlist(PlayerController& c) {
    std::vector<MenuNode> nodes;
    nodes.push_back(node(c, "playHistory"));
    // The local only names the node; it is moved on at once, so the result is built the same way
    // as the clearQueue item below.
    MenuNode clear = node(c, "clearPlayHistory");
    nodes.push_back(std::move(clear).asDestructive());
    nodes.push_back(MenuNode::divider());
    nodes.push_back(node(c, "locate"));
    nodes.push_back(sortMenu(c));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(node(c, "removeCurrent"));
    nodes.push_back(node(c, "clearQueue").asDestructive());
    return nodes;
}

MenuNode themeMenu(PlayerController& c) {
    std::vector<MenuNode> children;
    // The theme in use when the menu is built; it decides the tick, and the items set their own
    // theme when chosen.
    const AppTheme chosen = c.theme()->theme();
    for (const AppTheme& theme : c.theme()->themeOrder()) {
        // An owned copy of the name serves as the title and is captured for the message, so the
        // action does not depend on the theme list still being there.
        const std::string name(theme.name());
        children.push_back(MenuNode::item(name, std::nullopt, on(c, [theme, name](PlayerController& p) {
                                              p.theme()->setTheme(theme);
                                              p.hud()->show("paintpalette", name);
                                          }))
                               .withChecked(theme == chosen));
    }
    // Has to be read before the call below: there `children` is moved from, and the order in which
    // arguments are evaluated is not fixed, so asking for empty() inside the call could see the
    // vector already emptied.
    const bool any = !children.empty();
    return MenuNode::submenu("配色主题", "paintpalette", std::move(children), any);
}

std::vector<MenuNode> view(PlayerController& c) {
    std::vector<MenuNode> nodes;
    nodes.push_back(node(c, "tabNowPlaying"));
    nodes.push_back(node(c, "tabPlaylist"));
    nodes.push_back(node(c, "tabEqualizer"));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(node(c, "coverViewer"));
    nodes.push_back(lyricsItem(c));
    nodes.push_back(onlineCoverItem(c));
    nodes.push_back(themeMenu(c));
    return nodes;
}

std::vector<MenuNode> window(PlayerController& c) {
    // miniWindow stands in the video menu as well; of the two, this one is placed with second().
    return {node(c, "miniWindow", Placement().second()), node(c, "floating")};
}

std::vector<MenuNode> help(PlayerController& c) {
    return {node(c, "shortcutsHelp"), node(c, "formats")};
}

// The order of the pairs is the order of the menus. The application menu is not among them; app()
// returns it separately. The braces evaluate the builders from left to right, and each call builds
// all of the menus afresh.
std::vector<std::pair<std::string, std::vector<MenuNode>>> menuBar(PlayerController& c) {
    return {
        {"文件", file(c)},   {"编辑", edit(c)},         {"播放", playback(c)}, {"音频", audio(c)},  {"视频", video(c)},
        {"播放列表", playlist(c)}, {"显示", view(c)}, {"窗口", window(c)},   {"帮助", help(c)},
    };
}

std::vector<MenuNode> videoSurface(PlayerController& c) {
    std::vector<MenuNode> nodes;
    // The way back is offered only while a video is current and its stage has not been dismissed.
    // Otherwise the menu starts with the add items, without a divider above them.
    if (c.isVideo() && !c.window()->videoStageDismissed()) {
        nodes.push_back(MenuNode::item("返回卡片模式", "chevron.backward",
                                       on(c, [](PlayerController& p) { p.window()->exitVideoStage(); })));
        nodes.push_back(MenuNode::divider());
    }
    append(nodes, addItems(c));
    // Not built through plain(), because the enabled state is passed in here along with leaving
    // out the key.
    nodes.push_back(node(c, "playPause", Placement().noKey().enabledAs(true)));
    nodes.push_back(plain(c, "fullScreen"));
    nodes.push_back(plain(c, "miniWindow"));
    nodes.push_back(MenuNode::divider());
    MenuNode subtitles = subtitleAllMenu(c);
    // Replaces whatever state subtitleAllMenu gave its node, so that here the submenu needs a
    // loaded video. It must be set before the node is moved below, and it goes with the noVideo
    // reason given there.
    subtitles.enabled = c.isVideo() && c.transport()->hasMedia();
    nodes.push_back(std::move(subtitles).greyedBecause(GreyedReasons::noVideo(c)));
    nodes.push_back(audioTrackMenu(c));
    nodes.push_back(aspectMenu(c));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(speedMenu(c));
    nodes.push_back(loopMenu(c, false));
    nodes.push_back(plain(c, "screenshot"));
    nodes.push_back(plain(c, "reveal"));
    return nodes;
}

std::vector<std::pair<std::string, std::vector<MenuNode>>> allContexts(PlayerController& c) {
    // The row whose card and playlist menus are built: with current index 4 it is row 4, without a
    // current item row 0. When the queue is empty, row 0 does not exist and is passed all the
    // same, so card and playlistRow have to cope with a row past the end.
    const int k = c.queue().currentIndex().value_or(0);
    std::vector<std::pair<std::string, std::vector<MenuNode>>> all;
    all.emplace_back("封面卡片", card(c, k));
    all.emplace_back("播放列表条目", playlistRow(c, k));
    all.emplace_back("播放列表空白处", playlistBlank(c));
    all.emplace_back("视频画面", videoSurface(c));
    all.emplace_back("播放控制条", playBar(c));
    all.emplace_back("进度条", progressBar(c));
    all.emplace_back("歌词条", lyricsArea(c));
    // This menu is put together here from shared submenus, not returned by one builder. Its
    // subtitle submenu keeps the state subtitleAllMenu gave it, unlike the one in videoSurface.
    std::vector<MenuNode> tracks;
    tracks.push_back(subtitleAllMenu(c));
    tracks.push_back(subtitleToolsMenu(c));
    tracks.push_back(MenuNode::divider());
    tracks.push_back(audioTrackMenu(c));
    all.emplace_back("字幕与音轨按钮", std::move(tracks));
    all.emplace_back("音量", volumeArea(c));
    all.emplace_back("均衡器", equalizer(c));
    all.emplace_back("空白处", blank(c));
    all.emplace_back("迷你窗", mini(c));
    all.emplace_back("封面观赏", viewer(c));
    // Goes through the card table itself, so a card added to paramCards gets its entry here
    // without a change, in that table's order.
    for (const ParamCardRow& card : paramCards) {
        all.emplace_back("参数卡片·" + std::string(card.title), paramCard(c, card.card));
    }
    return all;
}

} // namespace quarl::MenuCatalog
