#pragma once
// FakeWindowPort: a main window in memory for the controller's window modes, recording its frames.

#include "Player/Window/WindowPort.h"

#include <memory>
#include <vector>

namespace quarl::testing {

// The window's state, shared with the test that keeps it after handing the port to the controller.
struct FakeWindow {
    bool exists = true;
    bool fullScreen = false;
    WindowFrame frame{100, 80, 1540, 660};
    WindowFrame visibleArea{0, 0, 1440, 875};
    std::vector<WindowFrame> frames; // every frame set, in order
    int fullScreenToggles = 0;
    bool textFocus = false;
    int focusClears = 0;
};

class FakeWindowPort final : public WindowPort {
public:
    explicit FakeWindowPort(std::shared_ptr<FakeWindow> window) : w_(std::move(window)) {}

    bool exists() const override { return w_->exists; }
    bool isFullScreen() const override { return w_->fullScreen; }
    void toggleFullScreen() override {
        ++w_->fullScreenToggles;
        w_->fullScreen = !w_->fullScreen;
    }
    WindowFrame frame() const override { return w_->frame; }
    void setFrame(const WindowFrame& frame) override {
        w_->frame = frame;
        w_->frames.push_back(frame);
    }
    WindowFrame visibleArea() const override { return w_->visibleArea; }
    bool textFieldHasFocus() const override { return w_->textFocus; }
    void clearFocus() override {
        ++w_->focusClears;
        w_->textFocus = false;
    }

private:
    std::shared_ptr<FakeWindow> w_;
};

} // namespace quarl::testing
