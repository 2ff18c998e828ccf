#pragma once

// The system's dark setting the controller follows: the "AppleInterfaceStyle" switch, else the desktop.

namespace quarl {

class PlayerController;

class SystemDarkMode {
public:
    // Whether the system is dark now. A given "AppleInterfaceStyle" (the launch switch of scripted
    // runs) wins over the desktop's colour scheme.
    static bool read();
    // Keeps `player` told of the desktop's changes while no launch switch fixes the answer.
    static void follow(PlayerController& player);
};

} // namespace quarl
