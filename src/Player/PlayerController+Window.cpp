// Window modes: the pinned mini window and its animated resize, full screen and its interplay with
// the mini window, the maximize request, the video stage's swipe and the window's drop hover.
#include "Player/PlayerController.h"

#include "PlayerCore/Foundation/TimeFormat.h"

#include <QPointer>

namespace quarl {

namespace {
constexpr double retryToMini = 0.9;
constexpr double retryToFullScreen = 0.45;
} // namespace

bool PlayerController::mainWindowFullScreen() const {
    if (env_.window && env_.window->exists()) {
        return env_.window->isFullScreen();
    }
    return false;
}

void PlayerController::requestFullScreenToggle() {
    if (env_.window && env_.window->exists()) {
        env_.window->toggleFullScreen();
    } else {
        emit fullScreenToggleRequested();
    }
}

void PlayerController::togglePinnedMini() {
    WindowPort* window = env_.window.get();
    if (!window || !window->exists()) {
        return;
    }
    QPointer<PlayerController> self(this);
    // Full screen is left first; the mini window follows once the window is out of it.
    if (window->isFullScreen()) {
        window->toggleFullScreen();
        windowShell_.retryWork = after(retryToMini, [self] {
            if (self) {
                self->togglePinnedMini();
            }
        });
        return;
    }
    const bool entering = !commands_.isPinnedMini;
    setPinnedMini(entering);
    // The mini window floats; the normal window floats only by the user's choice.
    emit windowAboveRequested(entering || commands_.isFloating);
    if (!entering) {
        const std::optional<WindowFrame> saved = windowShell_.frameBeforeMini;
        if (saved) {
            windowShell_.windowAnim = after(MiniWindowLayout::animationDelay, [self, saved] {
                if (self) {
                    self->animateWindow(*saved, MiniWindowLayout::animationSeconds);
                }
            });
        }
        windowShell_.frameBeforeMini.reset();
        hud_->show("pip.exit", "退出迷你窗");
        return;
    }
    windowShell_.frameBeforeMini = window->frame();
    const WindowFrame size = MiniWindowLayout::size(isVideo(), videoAspect_);
    const WindowFrame target = MiniWindowLayout::placed(window->visibleArea(), size.width, size.height);
    windowShell_.windowAnim = after(MiniWindowLayout::animationDelay, [self, target] {
        if (self) {
            self->animateWindow(target, MiniWindowLayout::animationSeconds);
        }
    });
    hud_->show("pip.enter", "迷你窗（置顶）");
}

void PlayerController::animateWindow(const WindowFrame& target, double duration) {
    if (!env_.window || !env_.window->exists()) {
        return;
    }
    // A new animation replaces the running one and starts from wherever the window is.
    cancelTask(windowShell_.windowAnim);
    const int generation = ++windowShell_.windowAnimGeneration;
    windowAnimTick(generation, env_.window->frame(), target, clock_.now(), duration);
}

void PlayerController::windowAnimTick(int generation, WindowFrame from, WindowFrame target, double t0,
                                      double duration) {
    if (generation != windowShell_.windowAnimGeneration || !env_.window || !env_.window->exists()) {
        return;
    }
    const double p = duration > 0 ? std::min((clock_.now() - t0) / duration, 1.0) : 1.0;
    env_.window->setFrame(MiniWindowLayout::animated(from, target, p));
    if (p >= 1) {
        windowShell_.windowAnim = DelayTask();
        return;
    }
    QPointer<PlayerController> self(this);
    windowShell_.windowAnim = after(MiniWindowLayout::tickSeconds, [self, generation, from, target, t0, duration] {
        if (self) {
            self->windowAnimTick(generation, from, target, t0, duration);
        }
    });
}

void PlayerController::toggleFullScreen() {
    WindowPort* window = env_.window.get();
    if (!window || !window->exists()) {
        // Without the port (headless runs) the application's window watcher does it, if any.
        emit fullScreenToggleRequested();
        return;
    }
    if (window->isFullScreen()) {
        window->toggleFullScreen();
        return;
    }
    // The mini window is left first; full screen follows.
    if (commands_.isPinnedMini) {
        togglePinnedMini();
        QPointer<PlayerController> self(this);
        windowShell_.retryWork = after(retryToFullScreen, [self] {
            if (self) {
                self->toggleFullScreen();
            }
        });
        return;
    }
    // A video always goes full screen on its stage.
    if (isVideo() && videoStageDismissed_) {
        videoStageEnteredAt_ = clock_.now();
        assign(videoStageDismissed_, false, &PlayerController::videoStageDismissedChanged);
    }
    window->toggleFullScreen();
}

void PlayerController::syncWindowFullScreen() {
    setWindowFullScreen(mainWindowFullScreen());
}

bool PlayerController::windowShouldZoom() {
    if (commands_.isPinnedMini) {
        togglePinnedMini();
        return false;
    }
    return true;
}

void PlayerController::videoSwipe(double dx, double dy, bool began, bool ended) {
    if (windowShell_.swipe.step(dx, dy, began, ended)) {
        exitVideoStage();
    }
}

void PlayerController::blankAreaClicked() {
    if (isVideo() && !videoStageDismissed_ && tab_ == MainTab::nowPlaying) {
        exitVideoStage();
    }
}

void PlayerController::setDropTargeted(bool targeted) {
    assign(windowShell_.isDropTargeted, targeted, &PlayerController::isDropTargetedChanged);
}

QString PlayerController::tabName() const {
    return QString::fromUtf8(toString(tab_).data(), static_cast<int>(toString(tab_).size()));
}

void PlayerController::chooseTab(const QString& name) {
    const std::optional<MainTab> tab = fromString<MainTab>(name.toStdString());
    if (!tab) {
        return;
    }
    selectTab(*tab);
    // Picking Now Playing shows the cover carousel rather than the video's stage.
    if (*tab == MainTab::nowPlaying && isVideo() && !videoStageDismissed_) {
        exitVideoStage();
    }
}

bool PlayerController::hasItemWithID(const QString& id) const {
    return !id.isEmpty() && covers_->item(id.toStdString()).has_value();
}

QString PlayerController::currentArtist() const {
    const MediaItem* item = current();
    if (!item) {
        return {};
    }
    return QString::fromStdString(item->knownArtist().value_or(std::string()));
}

QString PlayerController::remainingText() const {
    return QString::fromStdString(TimeFormat::remaining(position_, duration_));
}

} // namespace quarl
