#pragma once
// WindowPort: what the controller asks of the main window (frame, screen area, full screen, level).

#include "PlayerCore/ViewMath/Mini/MiniWindowLayout.h"

namespace quarl {

// The main window as the controller's window modes see it. The application's implementation finds
// the window when asked; before the views exist `exists()` is false and the other calls do nothing.
// The window's minimum size, colour and "above" state follow the controller's observed state (the
// root view binds them; `windowAboveRequested` sets the level).
class WindowPort {
public:
    virtual ~WindowPort() = default;

    virtual bool exists() const = 0;
    virtual bool isFullScreen() const = 0;
    // Enters full screen, or leaves it when the window is in full screen.
    virtual void toggleFullScreen() = 0;
    // The window's frame and the visible area of its screen (empty without a screen), in points.
    virtual WindowFrame frame() const = 0;
    virtual void setFrame(const WindowFrame& frame) = 0;
    virtual WindowFrame visibleArea() const = 0;
    // Whether a text field of the window has the keyboard focus, and taking it away from it.
    virtual bool textFieldHasFocus() const = 0;
    virtual void clearFocus() = 0;
};

} // namespace quarl
