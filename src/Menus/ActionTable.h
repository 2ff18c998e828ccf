#pragma once
// ActionTable: every command the user can give, once: its name, titles, symbol, the rules that
// enable and check it, and the controller call. The menus, the key table, the shortcut registry,
// the shortcuts panel and the tooltips all read it; the keys are the key table's.

#include "Menus/MenuNode.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

class PlayerController;

// One command.
struct ActionRow {
    // Stable name, for the menus' nodes, QML and tests ("playPause").
    std::string name;
    // The title; `altTitle`, when set, is the title one menu gives the same command.
    std::string title;
    std::string altTitle;
    std::optional<std::string> symbol;
    // False while the feature behind the command is not in this player: its item is greyed, its
    // key is shown nowhere and nothing serves it.
    bool built = true;
    // Empty: always enabled; no check state.
    std::function<bool(const PlayerController&)> enabled;
    // Why `enabled` fails now, as the greyed item's tip says it: what is missing and, where it
    // helps, what to do. Every row with an enabled rule has one.
    std::function<std::string(const PlayerController&)> whyDisabled;
    std::function<bool(const PlayerController&)> checked;
    // A title and symbol that follow the state ("播放" / "暂停"); empty: the fixed ones.
    std::function<std::pair<std::string, std::string>(const PlayerController&)> look;
    // The controller call.
    std::function<void(PlayerController&)> run;
    // Instead of `run` where a key gives the command: the call, false when it found nothing to do
    // (Escape with nothing open), so the key goes on.
    std::function<bool(PlayerController&)> attempt;
};

namespace ActionTable {

// Every row, in the order of the menus.
const std::vector<ActionRow>& rows();
// The row with this name; nothing for an unknown name.
const ActionRow* find(std::string_view name);
// The row with this name; a name that is not in the table is a programming error (aborts).
const ActionRow& row(std::string_view name);

// The title and symbol a row shows now: its look's while it has one, else its fixed ones (the
// second title with `altTitle`, when the row has one).
struct Appearance {
    std::string title;
    std::optional<std::string> symbol;
};
Appearance appearance(const ActionRow& row, const PlayerController& c, bool altTitle = false);

// Whether the command may run now: built, and its enabled rule holds.
bool available(const ActionRow& row, const PlayerController& c);
// Why the command may not run now, for the tip of its greyed item; empty while it may.
std::string whyUnavailable(const ActionRow& row, const PlayerController& c);
// Runs the command when it is available now; true when it ran (and, for a command that can find
// nothing to do, did something). Every way a command is given goes through here, so a stale menu
// or a key pressed while the command is disabled does nothing.
bool fire(PlayerController& c, std::string_view name);

// How a menu shows a row.
struct Placement {
    bool withKey = true;        // false: the item shows no key (context menus)
    bool altTitle = false;      // the row's second title
    std::optional<bool> enabled; // overrides the enabled rule (the mini window's always-on items)

    Placement keyed(bool on) const {
        Placement p = *this;
        p.withKey = on;
        return p;
    }
    Placement noKey() const { return keyed(false); }
    Placement second() const {
        Placement p = *this;
        p.altTitle = true;
        return p;
    }
    Placement enabledAs(std::optional<bool> on) const {
        Placement p = *this;
        p.enabled = on;
        return p;
    }
};
// The menu item of a row, as the controller stands now; its command holds the controller weakly
// and looks at the row's rules again when chosen. A greyed item tells why in its tip.
MenuNode node(PlayerController& c, std::string_view name, Placement placement = {});

// The key of a row (its first in the key table) as a menu shows it ("Ctrl+Left"), or as the panel
// and tooltips write it ("Ctrl+←"); empty without a key and for a row that is not built.
std::string keyText(std::string_view name);
std::string keyGlyphs(std::string_view name);

// The seek step as the labels that name it write it ("15" for 15 seconds).
std::string seekStepText(double seconds);

} // namespace ActionTable

} // namespace quarl
