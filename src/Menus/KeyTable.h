#pragma once
// KeyTable: every key the player takes, one row each: the key, the command it gives, how a held
// key acts, where the key applies and the line of the shortcuts panel that explains it. The key
// monitor, the shortcut registry, the menus, the tooltips and the shortcuts panel all read it.

#include "Menus/MenuNode.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

class PlayerController;

// How a key acts while it is held.
enum class KeyHold : uint8_t {
    once,   // the press gives the command; the repeats of a held key do nothing
    repeat, // the press and every repeat of a held key give the command (volume steps)
    scan,   // press, repeats and release go to the row's own handlers: a tap steps, a hold scans
};

// Where a row applies.
enum class KeyPlace : uint8_t {
    main = 1,    // the main window's pages
    video = 2,   // a film on its stage
    mini = 4,    // the pinned mini player
    viewer = 8,  // the cover viewer: the key reaches the table past the viewer's own keys
    fields = 16, // a text field has the focus (its editing chords stay its own)
};

class KeyPlaces {
public:
    constexpr KeyPlaces() = default;
    constexpr KeyPlaces(KeyPlace one) : bits_(static_cast<uint8_t>(one)) {}
    constexpr KeyPlaces operator|(KeyPlaces other) const { return KeyPlaces(uint8_t(bits_ | other.bits_)); }
    constexpr bool contains(KeyPlace one) const { return (bits_ & static_cast<uint8_t>(one)) != 0; }
    constexpr bool operator==(const KeyPlaces&) const = default;

private:
    constexpr explicit KeyPlaces(uint8_t bits) : bits_(bits) {}
    uint8_t bits_ = 0;
};

constexpr KeyPlaces operator|(KeyPlace a, KeyPlace b) {
    return KeyPlaces(a) | KeyPlaces(b);
}

// One key.
struct KeyBinding {
    MenuKey key;
    MenuModifiers mods;
    // The action-table row the key gives ("playPause").
    std::string command;
    KeyHold hold = KeyHold::once;
    KeyPlaces places;
    // A key whose command finds nothing to do now goes on to the window (Return on a film's stage,
    // Escape with nothing open); any other key of the table is taken even while its command is
    // disabled.
    bool passesWhenIdle = false;
    // `scan` rows: the key going down (again on each repeat, `repeat` true) and its release.
    std::function<void(PlayerController&, bool repeat)> down;
    std::function<void(PlayerController&)> up;
    // The shortcuts panel: the group and the line that explain the key. Rows of one group with the
    // same line share it, their keys in the table's order joined by a space; a row that
    // `startsAlternative` is set off from the keys before it by " / ". `line` may name the seek
    // step as "{step}"; `orGesture` is a pointer gesture that does the same ("单击").
    std::string group;
    std::string line;
    bool startsAlternative = false;
    std::string orGesture;
};

namespace KeyTable {

// Every row, in the order of the shortcuts panel.
const std::vector<KeyBinding>& rows();
// The row a menu item and a tooltip show for a command: its first row; null for a command without
// a key and for one that is not built.
const KeyBinding* forCommand(std::string_view command);

} // namespace KeyTable

} // namespace quarl
