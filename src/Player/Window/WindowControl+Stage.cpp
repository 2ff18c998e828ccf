// The video stage: entering and leaving it, the double click, the swipe and the blank-area click
// that leave it, the video's display aspect, and the window's drop hover.
#include "Player/Window/WindowControl.h"

#include "Engine/PlaybackEngine.h"
#include "Player/PlayerController.h"

namespace quarl {

bool WindowControl::videoStageOpen() const {
    return player_.isVideo() && !videoStageDismissed_;
}

void WindowControl::enterVideoStage() {
    if (!player_.isVideo() || !videoStageDismissed_) {
        return;
    }
    showVideoStage();
}

void WindowControl::showVideoStage() {
    videoStageEnteredAt_ = clock_.now();
    assign(videoStageDismissed_, false, &WindowControl::videoStageDismissedChanged);
}

void WindowControl::exitVideoStage() {
    if (!player_.isVideo() || videoStageDismissed_) {
        return;
    }
    if (windowFullScreen_) {
        requestFullScreenToggle();
    }
    if (player_.transport()->isPlaying() && engine_) {
        engine_->setFlag(mpv::property::pause, true);
    }
    if (auto index = player_.queue().currentIndex(); index && *index != player_.carousel()->physics().centeredIndex()) {
        player_.carousel()->steerToCurrent();
    }
    assign(videoStageDismissed_, true, &WindowControl::videoStageDismissedChanged);
}

void WindowControl::videoDoubleClicked() {
    if (clock_.now() - videoStageEnteredAt_ <= 0.6) {
        return;
    }
    toggleFullScreen();
}

void WindowControl::videoSwipe(double dx, double dy, bool began, bool ended) {
    if (windowShell_.swipe.step(dx, dy, began, ended)) {
        exitVideoStage();
    }
}

void WindowControl::blankAreaClicked() {
    if (player_.isVideo() && !videoStageDismissed_ && tab_ == MainTab::nowPlaying) {
        exitVideoStage();
    }
}

void WindowControl::setVideoAspect(double aspect) {
    assign(videoAspect_, aspect, &WindowControl::videoAspectChanged);
}

void WindowControl::setDropTargeted(bool targeted) {
    assign(windowShell_.isDropTargeted, targeted, &WindowControl::isDropTargetedChanged);
}

void WindowControl::setVideoDropTargeted(bool hovering) {
    assign(videoDropTargeted_, hovering, &WindowControl::videoDropTargetedChanged);
}

} // namespace quarl
