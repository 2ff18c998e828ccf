#pragma once
// The display-awake hold as the controller sees it; `ScreenSaverInhibit` implements it.

#include <string>

namespace quarl {

// Keeps the display from idling into the screen saver while held (one hold at a time).
class DisplayAwake {
public:
    virtual ~DisplayAwake() = default;
    // Starts holding the display awake with a reason shown by the desktop.
    virtual void begin(const std::string& reason) = 0;
    // Ends the hold (harmless when none is held).
    virtual void end() = 0;
};

} // namespace quarl
