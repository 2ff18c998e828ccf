#pragma once

// The application's main window ("main…"): finding it among the top-level windows and its full screen.

class QWindow;

namespace quarl {

class MainWindow {
public:
    // Whether `window` is the main window (its object name starts with "main").
    static bool is(const QWindow* window);
    // The main window, or none before the views are loaded.
    static QWindow* find();
    // Enters full screen, or leaves it when the main window is in full screen already.
    static void toggleFullScreen();
};

} // namespace quarl
