#pragma once

// The settings window ("settings"): showing it on request, and its hand-over to the main window.

class QWindow;

namespace quarl {

class SettingsWindow {
public:
    // The settings window, or none before the views are loaded.
    static QWindow* find();
    // Shows the settings window, brings it forward and gives it the keyboard.
    static void present();
    // Brings the main window forward and gives it the keyboard (a minimized one is restored).
    static void bringMainForward();
};

} // namespace quarl
