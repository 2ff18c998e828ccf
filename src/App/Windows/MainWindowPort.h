#pragma once
// MainWindowPort: the controller's window modes over the real main window (a QWindow).

#include "Player/Window/WindowPort.h"

namespace quarl {

// Finds the main window at every call, so it may be made before the views are loaded.
class MainWindowPort final : public WindowPort {
public:
    bool exists() const override;
    bool isFullScreen() const override;
    void toggleFullScreen() override;
    WindowFrame frame() const override;
    void setFrame(const WindowFrame& frame) override;
    WindowFrame visibleArea() const override;
    bool textFieldHasFocus() const override;
    void clearFocus() override;
};

} // namespace quarl
