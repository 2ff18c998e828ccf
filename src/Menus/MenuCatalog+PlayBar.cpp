// MenuCatalog: the menus of the play bar: its background, the seek bar, the lyrics strip, the
// volume control with its equalizer submenu, and the captions button.
#include "Menus/MenuCatalog.h"

#include "Menus/MenuActions.h"
#include "Player/PlayerController.h"

namespace quarl::MenuCatalog {

namespace {

using MenuActions::on;

void append(std::vector<MenuNode>& to, std::vector<MenuNode> nodes) {
    for (MenuNode& node : nodes) {
        to.push_back(std::move(node));
    }
}

} // namespace

std::vector<MenuNode> playBar(PlayerController& c) {
    const bool queued = !c.queue().items().empty();
    const bool playing = c.isPlaying();
    std::vector<MenuNode> nodes = addItems(c);
    nodes.push_back(MenuNode::item(playing ? "暂停" : "播放", playing ? "pause.fill" : "play.fill",
                                   on(c, [](PlayerController& p) { p.togglePlay(); }), queued));
    nodes.push_back(
        MenuNode::item("上一首", "backward.fill", on(c, [](PlayerController& p) { p.previous(); }), queued));
    nodes.push_back(
        MenuNode::item("下一首", "forward.fill", on(c, [](PlayerController& p) { p.next(); }), queued));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(repeatMenu(c));
    nodes.push_back(speedMenu(c));
    nodes.push_back(loopMenu(c, false));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(eqMenu(c));
    nodes.push_back(outputMenu(c));
    nodes.push_back(
        MenuNode::item("迷你窗", "pip", on(c, [](PlayerController& p) { p.window()->togglePinnedMini(); }))
            .withChecked(c.window()->isPinnedMini()));
    return nodes;
}

std::vector<MenuNode> progressBar(PlayerController& c) {
    // A fixed 15-second step: the seek bar's menu does not follow the arrow keys' step setting.
    const bool loaded = c.hasMedia();
    std::vector<MenuNode> nodes;
    nodes.push_back(MenuNode::item("快退 15 秒", "gobackward.15",
                                   on(c, [](PlayerController& p) { p.seekBy(-15); }), loaded));
    nodes.push_back(MenuNode::item("快进 15 秒", "goforward.15",
                                   on(c, [](PlayerController& p) { p.seekBy(15); }), loaded));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(MenuNode::header("区间循环（A-B）"));
    append(nodes, loopMenu(c, false).children);
    return nodes;
}

std::vector<MenuNode> lyricsArea(PlayerController& c) {
    // The shown lyrics always come from the item's own tags or a file beside it: this player has
    // no online lyrics service that could name itself as their source.
    std::vector<MenuNode> nodes;
    nodes.push_back(MenuNode::header(c.hasLyrics() ? "当前歌词来自本地文件" : "当前没有歌词"));
    nodes.push_back(lyricsItem(c));
    nodes.push_back(subtitleToolsMenu(c));
    return nodes;
}

std::vector<MenuNode> volumeArea(PlayerController& c) {
    std::vector<MenuNode> nodes;
    nodes.push_back(
        MenuNode::item("静音", "speaker.slash", on(c, [](PlayerController& p) { p.toggleMute(); }))
            .withChecked(c.muted()));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(outputMenu(c));
    nodes.push_back(eqMenu(c));
    return nodes;
}

MenuNode eqMenu(PlayerController& c) {
    const bool onEqualizer = c.window()->tab() == MainTab::equalizer;
    std::vector<MenuNode> children;
    children.push_back(
        MenuNode::item("开启均衡器", "slider.vertical.3",
                       on(c, [](PlayerController& p) { p.audio()->setEQEnabled(!p.audio()->eqEnabled(), true); }))
            .withChecked(c.audio()->eqEnabled()));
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
    const bool loadable = c.isVideo() && c.hasMedia();
    std::vector<MenuNode> children = subtitleMenu(c).children;
    children.push_back(MenuNode::divider());
    children.push_back(MenuNode::item("加载外挂字幕…", "doc.badge.plus",
                                      on(c, [](PlayerController& p) { p.queueing()->presentSubtitlePanel(); }), loadable));
    const bool enabled = loadable && !children.empty();
    return MenuNode::submenu("字幕", "captions.bubble", std::move(children), enabled);
}

std::vector<MenuNode> trackButton(PlayerController& c) {
    std::vector<MenuNode> nodes;
    nodes.push_back(subtitleAllMenu(c));
    nodes.push_back(subtitleToolsMenu(c));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(audioTrackMenu(c));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(speedMenu(c));
    nodes.push_back(
        MenuNode::item("迷你窗", "pip", on(c, [](PlayerController& p) { p.window()->togglePinnedMini(); }))
            .withChecked(c.window()->isPinnedMini()));
    return nodes;
}

} // namespace quarl::MenuCatalog
