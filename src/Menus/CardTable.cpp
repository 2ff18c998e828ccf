// CardTable: the rows, one per parameter card, each with its command and its menu's items.
#include "Menus/CardTable.h"

#include "Menus/ActionTable.h"
#include "Menus/GreyedReasons.h"
#include "Menus/MenuCatalog.h"
#include "Player/PlayerController.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Loop/LoopControl.h"
#include "Player/Online/SubtitleControl.h"
#include "Player/Transport/TransportControl.h"

#include <array>
#include <cstdlib>

namespace quarl::CardTable {

namespace {

using P = PlayerController;

// A loop needs a known length to lie in, so loaded media without a duration is refused just as an
// empty player is. GreyedReasons::noLoop tells the two cases apart by testing hasMedia again, so a
// new condition here needs its own reason there.
bool loopable(const P& c) {
    return c.transport()->hasMedia() && c.transport()->duration().has_value();
}

// The lambdas capture nothing, so they convert to the plain function pointers of CardRow and the
// whole table can be constexpr. The array takes its size from paramCards: a card added there
// without a row here leaves a value-initialised last row, which the check below refuses.
constexpr std::array<CardRow, paramCards.size()> table{{
    {ParamCard::loop, "loopEditor", "展开循环区…", "收起循环区", "character.cursor.ibeam", loopable,
     GreyedReasons::noLoop, [](P& p) { p.loop()->toggleLoopEditor(); },
     [](P& c) { return MenuCatalog::loopMenu(c, false).children; }, true},
    {ParamCard::speedPitch, "speedPanel", "打开变速变调面板…", "收起变速变调面板", "slider.horizontal.3",
     nullptr, nullptr, [](P& p) { p.audio()->toggleSpeedPitchPanel(); },
     [](P& c) { return MenuCatalog::speedMenu(c).children; }, false},
    {ParamCard::subtitle, "subtitlePanel", "在线搜索字幕…", "收起在线字幕", "magnifyingglass",
     [](const P& c) { return c.transport()->hasMedia(); }, GreyedReasons::nothingPlaying,
     [](P& p) { p.subtitleControl()->togglePanel(); },
     [](P& c) {
         return std::vector<MenuNode>{MenuCatalog::subtitleAllMenu(c), MenuCatalog::subtitleToolsMenu(c)};
     },
     true},
    {ParamCard::autoEq, "autoEqPanel", "选择耳机…", "收起耳机校正", "magnifyingglass", nullptr, nullptr,
     [](P& p) { p.audio()->toggleAutoEqPanel(); },
     [](P& c) {
         // This is the function's own vector, so the divider and the equalizer switch are added to
         // this card's menu alone.
         std::vector<MenuNode> nodes = MenuCatalog::autoEqMenu(c).children;
         nodes.push_back(MenuNode::divider());
         nodes.push_back(ActionTable::node(c, "equalizer", ActionTable::Placement().noKey().second()));
         return nodes;
     },
     false},
}};

// Runs at compile time. A row out of order fails on its card, and a forgotten one on its empty
// name or null pointers. The last test goes one way only: `enabled` without `whyDisabled` is
// refused, `whyDisabled` without `enabled` passes.
constexpr bool everyCardHasItsRow() {
    for (std::size_t i = 0; i < paramCards.size(); ++i) {
        if (table[i].card != paramCards[i].card || table[i].name.empty() || !table[i].toggle ||
            !table[i].menu || (table[i].enabled && !table[i].whyDisabled)) {
            return false;
        }
    }
    return true;
}
static_assert(everyCardHasItsRow(), "one row per card, in the card table's order, each with its command, its "
                                    "menu and, where it can be greyed, why");

} // namespace

std::span<const CardRow> rows() {
    return table;
}

const CardRow& row(ParamCard card) {
    for (const CardRow& r : table) {
        if (r.card == card) {
            return r;
        }
    }
    // Reached only with a value that paramCards does not list, since the static_assert gives each
    // listed card a row.
    std::abort();
}

} // namespace quarl::CardTable
