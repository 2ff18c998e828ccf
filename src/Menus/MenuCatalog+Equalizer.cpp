// MenuCatalog: the equalizer card's menu (its context menu and its ellipsis menu).
#include "Menus/MenuCatalog.h"

#include "Menus/ActionTable.h"
#include "Menus/MenuActions.h"
#include "Player/PlayerController.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Window/WindowControl.h"

#include <cstdio>

namespace quarl::MenuCatalog {

namespace {

using MenuActions::on;
using ActionTable::Placement;

// snprintf cuts the text at the buffer's size and always ends it with a zero. One decimal is kept:
// -4.5 gives "前级 -4.5 dB".
std::string preampText(double db) {
    char text[48];
    std::snprintf(text, sizeof text, "前级 %.1f dB", db);
    return text;
}

} // namespace

// Builds the menu from the state at the time of the call, so the ticks are a snapshot. The actions
// run later and reach the player again through `on`, which is why they must not use `eq` or other
// locals by reference.
std::vector<MenuNode> equalizer(PlayerController& c) {
    const EQState& eq = c.audio()->eq();
    std::vector<MenuNode> nodes;
    nodes.push_back(ActionTable::node(c, "equalizer", Placement().noKey().second()));
    nodes.push_back(presetMenu(c));

    std::vector<MenuNode> counts;
    for (EQBandCount count : EQBandCount::allCases()) {
        // `count` is captured by value because the loop variable is gone by the time the item is
        // chosen.
        MenuNode item = MenuNode::item(std::to_string(count.rawValue()) + " 段", std::nullopt,
                                       on(c, [count](PlayerController& p) { p.audio()->setBandCount(count, true); }));
        // Compared with the current band count, so the tick marks the entry in use when the menu
        // was built.
        item.checked = count == eq.bandCount;
        counts.push_back(std::move(item));
    }
    nodes.push_back(MenuNode::submenu("段数", "slider.horizontal.3", std::move(counts), true));

    std::vector<MenuNode> preamp;
    preamp.push_back(MenuNode::item("前级归零", "dial.low", on(c, [](PlayerController& p) {
                                        // The message is written out here, so it reads "0 dB"
                                        // where preampText(0) would give "0.0 dB".
                                        p.audio()->setPreamp(0);
                                        p.hud()->show("dial.low", "前级 0 dB");
                                    })));
    preamp.push_back(MenuNode::item("自动前级（防削波）", "waveform.path.ecg", on(c, [](PlayerController& p) {
                                        // The suggestion is worked out when the item is chosen,
                                        // from the equalizer as it then is. The message below
                                        // reads the preamp back after the call, so it shows what
                                        // the control now holds and not merely what was asked for.
                                        p.audio()->setPreamp(p.audio()->eq().suggestedPreamp());
                                        p.hud()->show("waveform.path.ecg", preampText(p.audio()->eq().preamp));
                                    })));
    nodes.push_back(MenuNode::submenu("前级", "dial.low", std::move(preamp)));

    // The prompt trims the name; a cancelled or blank one saves nothing.
    nodes.push_back(MenuNode::item("存为预设…", "square.and.arrow.down",
                                   on(c, [](PlayerController& p) { p.audio()->savePresetPrompt(); })));
    nodes.push_back(MenuNode::item("重置均衡器", "arrow.counterclockwise", on(c, [](PlayerController& p) {
                                       p.audio()->resetEQ();
                                       p.hud()->show("arrow.counterclockwise", "均衡器已重置");
                                   })));
    nodes.push_back(MenuNode::divider());
    // The submenu goes in whole here, while the card table's autoEq row takes only its children.
    nodes.push_back(autoEqMenu(c));
    nodes.push_back(outputMenu(c));
    nodes.push_back(MenuNode::divider());
    nodes.push_back(MenuNode::item("回到卡片模式（Esc）", "chevron.down",
                                   on(c, [](PlayerController& p) { p.window()->selectTab(MainTab::nowPlaying); })));
    return nodes;
}

} // namespace quarl::MenuCatalog
