// The video stage: entering and leaving it, the double click, the swipe and the blank-area click
// that leave it, the video's display aspect, and the window's drop hover.
#include "Player/Window/WindowControl.h"

#include "Engine/PlaybackEngine.h"
#include "Player/Queue/QueueModel.h"
#include "Player/Transport/TransportControl.h"

namespace quarl {

// Keeps the video stage as one flag, videoStageDismissed_, that counts only while the queue's
// current item is a video. Showing the stage clears the flag and stamps the clock, and
// videoDoubleClicked measures from that stamp. The swipe and the blank click both end in
// exitVideoStage, which sets the flag again.
bool WindowControl::videoStageOpen() const {
    return queue_.currentIsVideo() && !videoStageDismissed_;
}

void WindowControl::enterVideoStage() {
    if (!queue_.currentIsVideo() || !videoStageDismissed_) {
        return;
    }
    showVideoStage();
}

void WindowControl::showVideoStage() {
    videoStageEnteredAt_ = clock_.now();
    assign(videoStageDismissed_, false, &WindowControl::videoStageDismissedChanged);
}

void WindowControl::exitVideoStage() {
    if (!queue_.currentIsVideo() || videoStageDismissed_) {
        return;
    }
    // The request is a toggle, so it goes out only from full screen; otherwise leaving the stage
    // would enter it.
    if (windowIsFullScreen()) {
        requestFullScreenToggle();
    }
    if (transport_.isPlaying() && engine_) {
        engine_->setFlag(mpv::property::pause, true);
    }
    // Sent before the flag changes, so a directly connected slot still finds the stage open.
    emit cardsShownAgain();
    assign(videoStageDismissed_, true, &WindowControl::videoStageDismissedChanged);
}

void WindowControl::videoDoubleClicked() {
    // A stage entered at 10.0 s ignores a double click at 10.5 s and accepts one at 10.7 s.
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
    if (clock_.now() < ignoreBlankClicksUntil_) {
        return;
    }
    if (queue_.currentIsVideo() && !videoStageDismissed_ && tab_ == MainTab::nowPlaying) {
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
