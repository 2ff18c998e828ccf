// MenuCatalog: the menus of the play bar: its background, the seek bar, the lyrics strip, the
// volume control with its equalizer submenu, and the captions button.
#include "Menus/MenuCatalog.h"

#include "Menus/ActionTable.h"
#include "Menus/GreyedReasons.h"
#include "Menus/MenuActions.h"
#include "Player/PlayerController.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"
#include "Player/Online/LyricsControl.h"

namespace quarl::MenuCatalog {

namespace {

using MenuActions::on;
using ActionTable::Placement;

// A context menu's item from the action table: its title and rules, without its key.
MenuNode plain(PlayerController& c, std::string_view name) {
    return ActionTable::node(c, name, Placement().noKey());
}

void append(std::vector<MenuNode>& to, std::vector<MenuNode> nodes) {
    for (MenuNode& node : nodes) {
        to.push_back(std::move(node));
    }
}

} // namespace

std::vector<MenuNode> playBar(PlayerController& c) {
    std::vector<MenuNode> nodes = addItems(c);
    nodes.push_back(plain(c, "playPause"));
    nodes.push_back(plain(c, "previous"));
    nodes.push_back(plain(c, "next"));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(repeatMenu(c));
    nodes.push_back(speedMenu(c));
    nodes.push_back(loopMenu(c, false));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(eqMenu(c));
    nodes.push_back(outputMenu(c));
    nodes.push_back(plain(c, "miniWindow"));
    return nodes;
}

std::vector<MenuNode> progressBar(PlayerController& c) {
    // The seek items step by the arrow keys' step setting and name it.
    std::vector<MenuNode> nodes;
    nodes.push_back(plain(c, "seekBackward"));
    nodes.push_back(plain(c, "seekForward"));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(MenuNode::header("区间循环（A-B）"));
    append(nodes, loopMenu(c, false).children);
    return nodes;
}

std::vector<MenuNode> lyricsArea(PlayerController& c) {
    // The header names where the shown lyrics came from: an online service names itself.
    std::vector<MenuNode> nodes;
    const std::optional<std::string>& source = c.lyricsControl()->lyricsSource();
    nodes.push_back(MenuNode::header(source      ? "当前歌词来自 " + *source
                                     : c.lyricsControl()->hasLyrics() ? std::string("当前歌词来自本地文件")
                                                     : std::string("当前没有歌词")));
    nodes.push_back(lyricsItem(c));
    nodes.push_back(subtitleToolsMenu(c));
    return nodes;
}

std::vector<MenuNode> volumeArea(PlayerController& c) {
    std::vector<MenuNode> nodes;
    nodes.push_back(plain(c, "mute"));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(outputMenu(c));
    nodes.push_back(eqMenu(c));
    return nodes;
}

MenuNode eqMenu(PlayerController& c) {
    const bool onEqualizer = c.window()->tab() == MainTab::equalizer;
    std::vector<MenuNode> children;
    children.push_back(ActionTable::node(c, "equalizer", Placement().noKey().second()));
    children.push_back(presetMenu(c));
    children.push_back(autoEqMenu(c));
    children.push_back(MenuNode::divider());
    // The title is the tab's of the moment the menu was built; the command looks again.
    children.push_back(MenuNode::item(
        onEqualizer ? "回到卡片模式" : "打开均衡器页", "slider.horizontal.3", on(c, [](PlayerController& p) {
            p.window()->selectTab(p.window()->tab() == MainTab::equalizer ? MainTab::nowPlaying
                                                                          : MainTab::equalizer);
        })));
    return MenuNode::submenu("均衡器", "slider.vertical.3", std::move(children));
}

MenuNode subtitleAllMenu(PlayerController& c) {
    const bool loadable = c.isVideo() && c.transport()->hasMedia();
    std::vector<MenuNode> children = subtitleMenu(c).children;
    children.push_back(MenuNode::divider());
    children.push_back(plain(c, "loadSubtitle"));
    const bool enabled = loadable && !children.empty();
    return MenuNode::submenu("字幕", "captions.bubble", std::move(children), enabled)
        .greyedBecause(GreyedReasons::noVideo(c));
}

std::vector<MenuNode> trackButton(PlayerController& c) {
    std::vector<MenuNode> nodes;
    nodes.push_back(subtitleAllMenu(c));
    nodes.push_back(subtitleToolsMenu(c));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(audioTrackMenu(c));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(speedMenu(c));
    nodes.push_back(plain(c, "miniWindow"));
    return nodes;
}

} // namespace quarl::MenuCatalog
