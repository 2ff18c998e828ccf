#pragma once

// The settings window ("settings"): showing it on request, and its hand-over to the main window.

#include <functional>

class QWindow;

namespace quarl {

class SettingsWindow {
public:
    // The settings window, or none before it is first asked for.
    static QWindow* find();
    // How the application makes the window the first time it is asked for: it is not made at
    // start, where its views would cost the start-up time and memory of a window nobody opened.
    static void setMaker(std::function<void()> make);
    // Shows the settings window (made first if there is none yet), brings it forward and gives it
    // the keyboard.
    static void present();
    // Brings the main window forward and gives it the keyboard (a minimized one is restored).
    static void bringMainForward();
};

} // namespace quarl
