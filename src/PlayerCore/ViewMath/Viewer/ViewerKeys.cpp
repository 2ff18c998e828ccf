// ViewerKeys: the cover viewer's key table, first matching row first.
#include "PlayerCore/ViewMath/Viewer/ViewerKeys.h"

namespace quarl::ViewerKeys {

// Maps one key press to a decision by falling through ordered tests, so the first match wins and
// order is part of the rule. Escape is tested before modifiers and therefore works with any held.
// Nothing is stored between calls.
Decision decide(Key key, const std::string& characters, Modifiers m) {
    if (key == Key::escape) {
        return {Action::escape};
    }
    const bool arrow = key == Key::left || key == Key::right || key == Key::down || key == Key::up;
    // Must stay ahead of the general arrow test below, which would otherwise pass Alt + arrow on.
    // Alt + Shift + arrow fails altOnly() and is passed on.
    if (arrow && m.altOnly()) {
        switch (key) {
        case Key::left: return {Action::pan, -1, 0};
        case Key::right: return {Action::pan, 1, 0};
        case Key::down: return {Action::pan, 0, 1};
        default: return {Action::pan, 0, -1};
        }
    }
    // Arrows and space seek and play as usual, whatever else is held.
    if (arrow || key == Key::space) {
        return {Action::passOn};
    }
    if ((characters == "=" || characters == "+") && (m.controlOnly() || m.shiftControl())) {
        return {Action::zoomIn};
    }
    if (characters == "-" && m.controlOnly()) {
        return {Action::zoomOut};
    }
    if (characters == "0" && m.controlOnly()) {
        return {Action::zoomFit};
    }
    if (characters == "y" && m.controlOnly()) {
        return {Action::close};
    }
    // Catches the control shortcuts left over, such as Ctrl + Shift + "-", which the zoom-out row
    // does not take.
    if (m.controlOnly() || m.shiftControl()) {
        return {Action::passOn};
    }
    if (m.none()) {
        if (characters == "f") {
            return {Action::fullScreen};
        }
        if (characters == "m") {
            return {Action::passOn};
        }
        return {Action::swallow};
    }
    return {Action::passOn};
}

} // namespace quarl::ViewerKeys
