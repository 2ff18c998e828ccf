#pragma once
// CardTable: the menus' half of the parameter cards, one row per card of the card table: the command
// that opens and closes the card, and what the card's context menu holds. The action table takes
// its card commands from here, the catalogue its card menus.

#include "Menus/MenuNode.h"
#include "Player/Cards/ParamCard.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

class PlayerController;

// One card's command and menu.
struct CardRow {
    ParamCard card;
    // The command's action-table name ("speedPanel").
    std::string_view name;
    // Its title while the card is closed ("打开变速变调面板…") and while it is open ("收起变速变调面板").
    std::string_view openTitle;
    std::string_view closeTitle;
    std::string_view symbol;
    // When the command may run; null: always.
    bool (*enabled)(const PlayerController&);
    // Why it may not, for its greyed item's tip; set with `enabled`.
    std::string (*whyDisabled)(const PlayerController&);
    // Opens the card, or closes it when it is open, through the concern that owns the card.
    void (*toggle)(PlayerController&);
    // What the card's context menu holds above its closing pair.
    std::vector<MenuNode> (*menu)(PlayerController&);
    // The menu keeps the card's own command where its items include it (the loop card's does).
    bool menuKeepsToggle;
};

namespace CardTable {

// Every card's row, in the card table's order.
std::span<const CardRow> rows();
// The row of a card.
const CardRow& row(ParamCard card);

} // namespace CardTable

} // namespace quarl
