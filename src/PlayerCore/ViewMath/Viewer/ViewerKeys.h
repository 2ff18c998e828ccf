#pragma once
// ViewerKeys: what a key press does while the cover viewer is shown.

#include <string>

namespace quarl::ViewerKeys {

enum class Key { escape, left, right, down, up, space, other };

// The modifiers that count (Caps Lock and the keypad flag do not).
struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool meta = false;
    bool none() const { return !shift && !control && !alt && !meta; }
    bool controlOnly() const { return control && !shift && !alt && !meta; }
    bool altOnly() const { return alt && !shift && !control && !meta; }
    bool shiftControl() const { return control && shift && !alt && !meta; }
};

enum class Action {
    escape,     // the viewer's Escape
    pan,        // Alt + arrow: pan a zoomed cover by `dx`, `dy`
    zoomIn,     // Ctrl + "=" or "+": × 1.5
    zoomOut,    // Ctrl + "-": × 2/3
    zoomFit,    // Ctrl + "0"
    close,      // Ctrl + Y
    fullScreen, // F
    swallow,    // any other plain key: does nothing
    passOn,     // the player's own keys: arrows, space, M, other shortcuts
};

struct Decision {
    Action action = Action::passOn;
    int dx = 0;
    int dy = 0;
    // Whether the key is consumed (the player's own dispatch does not see it).
    bool consumed() const { return action != Action::passOn; }
};

// `characters` is the key's character without modifiers, lower-cased (empty for keys without one).
Decision decide(Key key, const std::string& characters, Modifiers modifiers);

} // namespace quarl::ViewerKeys
