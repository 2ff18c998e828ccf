// Window modes: the pinned mini window and its animated resize, full screen and its interplay with
// the mini window, the maximize request, and the floating window kept above other windows.
#include "Player/Window/WindowControl.h"

#include "Player/Carousel/CarouselControl.h"
#include "Player/Queue/QueueModel.h"

#include <QPointer>

#include <algorithm>

namespace quarl {

namespace {
constexpr double retryToMini = 0.9;
constexpr double retryToFullScreen = 0.45;
} // namespace

bool WindowControl::hasWindow() const {
    return window_ && window_->exists();
}

bool WindowControl::mainWindowFullScreen() const {
    if (hasWindow()) {
        return window_->isFullScreen();
    }
    return false;
}

bool WindowControl::windowIsFullScreen() const {
    if (hasWindow()) {
        return window_->isFullScreen();
    }
    return windowFullScreen_;
}

void WindowControl::setWindowFullScreen(bool fullScreen) {
    if (assign(windowFullScreen_, fullScreen, &WindowControl::cardModeInputsChanged)) {
        // Full screen for a song opens the cover viewer; leaving it closes a viewer that made it.
        emit windowFullScreenChanged();
    }
}

void WindowControl::syncWindowFullScreen() {
    setWindowFullScreen(mainWindowFullScreen());
}

void WindowControl::requestFullScreenToggle() {
    if (hasWindow()) {
        window_->toggleFullScreen();
    } else {
        emit fullScreenToggleRequested();
    }
}

void WindowControl::toggleFullScreen() {
    WindowPort* window = window_;
    if (!window || !window->exists()) {
        // Without the port (headless runs) the application's window watcher does it, if any.
        emit fullScreenToggleRequested();
        return;
    }
    if (window->isFullScreen()) {
        // With the cover viewer open, the viewer closes and leaves full screen itself.
        if (carousel_.coverViewerOpen()) {
            emit viewerFullScreenToggleRequested();
            return;
        }
        window->toggleFullScreen();
        return;
    }
    // The mini window is left first; full screen follows.
    if (isPinnedMini_) {
        togglePinnedMini();
        QPointer<WindowControl> self(this);
        windowShell_.retryWork = clock_.after(retryToFullScreen, [self] {
            if (self) {
                self->toggleFullScreen();
            }
        });
        return;
    }
    // A song goes full screen in the cover viewer.
    if (!queue_.queue().items().empty() && !queue_.currentIsVideo()) {
        if (carousel_.coverViewerOpen()) {
            emit viewerFullScreenToggleRequested();
            return;
        }
        emit songFullScreenRequested();
        window->toggleFullScreen();
        return;
    }
    // A video always goes full screen on its stage.
    enterVideoStage();
    window->toggleFullScreen();
}

void WindowControl::setPinnedMini(bool pinned) {
    if (assign(isPinnedMini_, pinned, &WindowControl::cardModeInputsChanged)) {
        emit isPinnedMiniChanged();
    }
}

void WindowControl::togglePinnedMini() {
    WindowPort* window = window_;
    if (!window || !window->exists()) {
        return;
    }
    QPointer<WindowControl> self(this);
    // Full screen is left first; the mini window follows once the window is out of it.
    if (window->isFullScreen()) {
        window->toggleFullScreen();
        windowShell_.retryWork = clock_.after(retryToMini, [self] {
            if (self) {
                self->togglePinnedMini();
            }
        });
        return;
    }
    const bool entering = !isPinnedMini_;
    setPinnedMini(entering);
    // The mini window floats; the normal window floats only by the user's choice.
    emit windowAboveRequested(entering || isFloating_);
    if (!entering) {
        const std::optional<WindowFrame> saved = windowShell_.frameBeforeMini;
        if (saved) {
            windowShell_.windowAnim = clock_.after(MiniWindowLayout::animationDelay, [self, saved] {
                if (self) {
                    self->animateWindow(*saved, MiniWindowLayout::animationSeconds);
                }
            });
        }
        windowShell_.frameBeforeMini.reset();
        hud_.show("pip.exit", "退出迷你窗");
        return;
    }
    windowShell_.frameBeforeMini = window->frame();
    const WindowFrame size = MiniWindowLayout::size(queue_.currentIsVideo(), videoAspect_);
    const WindowFrame target = MiniWindowLayout::placed(window->visibleArea(), size.width, size.height);
    windowShell_.windowAnim = clock_.after(MiniWindowLayout::animationDelay, [self, target] {
        if (self) {
            self->animateWindow(target, MiniWindowLayout::animationSeconds);
        }
    });
    hud_.show("pip.enter", "迷你窗（置顶）");
}

void WindowControl::animateWindow(const WindowFrame& target, double duration) {
    if (!hasWindow()) {
        return;
    }
    // A new animation replaces the running one and starts from wherever the window is.
    cancelTask(windowShell_.windowAnim);
    const int generation = ++windowShell_.windowAnimGeneration;
    windowAnimTick(generation, window_->frame(), target, clock_.now(), duration);
}

void WindowControl::windowAnimTick(int generation, WindowFrame from, WindowFrame target, double t0,
                                   double duration) {
    if (generation != windowShell_.windowAnimGeneration || !hasWindow()) {
        return;
    }
    const double p = duration > 0 ? std::min((clock_.now() - t0) / duration, 1.0) : 1.0;
    window_->setFrame(MiniWindowLayout::animated(from, target, p));
    if (p >= 1) {
        windowShell_.windowAnim = DelayTask();
        return;
    }
    QPointer<WindowControl> self(this);
    windowShell_.windowAnim =
        clock_.after(MiniWindowLayout::tickSeconds, [self, generation, from, target, t0, duration] {
            if (self) {
                self->windowAnimTick(generation, from, target, t0, duration);
            }
        });
}

bool WindowControl::windowShouldZoom() {
    if (isPinnedMini_) {
        togglePinnedMini();
        return false;
    }
    return true;
}

void WindowControl::toggleFloating() {
    isFloating_ = !isFloating_;
    emit isFloatingChanged();
    // The pinned mini window floats by itself: turning floating off leaves it above.
    emit windowAboveRequested(isFloating_ || isPinnedMini_);
    if (isFloating_) {
        hud_.show("pin.fill", "窗口置顶");
    } else {
        hud_.show("pin.slash", "取消置顶");
    }
}

} // namespace quarl
