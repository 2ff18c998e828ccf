#pragma once

// The main window's level: kept above other windows or normal.

namespace quarl {

class WindowLevel {
public:
    // Sets or clears the main window's stay-on-top hint (the window manager's _NET_WM_STATE_ABOVE
    // on X11); nothing before the main window exists.
    static void keepMainWindowAbove(bool above);
};

} // namespace quarl
