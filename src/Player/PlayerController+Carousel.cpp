// The carousel's card count, steps, drags, taps, its motion on the frame clock and what plays when it
// comes to rest.
#include "Player/PlayerController.h"

#include <QPointer>

#include <cmath>

namespace quarl {

// Drives the carousel and lets playback follow it. Steps, taps and the end of a drag change
// carousel_ and call runCarousel, which ticks it on each frame until it rests and then passes the
// target to carouselSettled. After a short wait that loads the card, playing it or only cueing it.
// carouselClockID_ is set while the frame subscription runs, which keeps it to one at a time.
void PlayerController::syncCarouselCount() {
    carousel_.setCount(static_cast<int>(queue_.items().size()), queue_.currentIndex());
    emit carouselChanged();
}

void PlayerController::runCarousel() {
    // A running subscription picks up the new target on its next tick; a second one would advance
    // the carousel twice per frame.
    if (carouselClockID_) {
        return;
    }
    QPointer<PlayerController> self(this);
    carouselClockID_ = frames_.subscribe([self](double dt, double) {
        if (!self) {
            return false;
        }
        const bool moving = self->carousel_.tick(dt);
        emit self->carouselChanged();
        // A drag held still does not count as rest, so no card is loaded under the user's hand.
        if (!moving && !self->carousel_.isDragging()) {
            // Reset before carouselSettled, so that a runCarousel called from there can subscribe
            // again; with the old id still set it would return, and the motion would stop with
            // this callback.
            self->carouselClockID_.reset();
            self->carouselSettled(self->carousel_.target());
            return false;
        }
        return true;
    });
}

void PlayerController::steerCarouselToCurrent() {
    if (auto index = queue_.currentIndex()) {
        carousel_.jump(*index, true);
        emit carouselChanged();
        runCarousel();
    }
}

void PlayerController::carouselStep(int delta) {
    // A lifted card is dropped instead of stepping.
    if (window_->isLifted()) {
        window_->exitLift();
        return;
    }
    // Counted from the target, not from the card passing by, so quick steps add up: two steps of 1
    // from card 3 aim at card 5.
    const int t = carousel_.target() + delta;
    if (t >= 0 && t <= carousel_.maxIndex()) {
        carousel_.jump(t, false);
    } else {
        carousel_.bumpEdge(delta);
    }
    emit carouselChanged();
    runCarousel();
}

void PlayerController::carouselBeginDrag() {
    // A drag that starts on a lifted card only puts it down; the rest of that gesture is ignored.
    if (window_->isLifted()) {
        window_->exitLift();
        drive_.swallowDrag = true;
        return;
    }
    drive_.swallowDrag = false;
    carousel_.beginDrag(clock_.now());
    // Otherwise a card the carousel had just settled on could start loading in the middle of the
    // new drag.
    cancelTask(drive_.settleWork);
    emit carouselChanged();
}

void PlayerController::carouselDrag(double deltaCards) {
    if (drive_.swallowDrag || !std::isfinite(deltaCards)) {
        return;
    }
    carousel_.drag(deltaCards, clock_.now());
    emit carouselChanged();
}

void PlayerController::carouselEndDrag() {
    // The flag lasts for one gesture, so it is cleared here, and the ignored drag neither moves
    // the carousel nor starts the clock.
    if (drive_.swallowDrag) {
        drive_.swallowDrag = false;
        return;
    }
    carousel_.endDrag(clock_.now());
    emit carouselChanged();
    runCarousel();
}

void PlayerController::carouselTap(int index) {
    const std::optional<int> current = queue_.currentIndex();
    // Only a card that is both centred and current is activated; a centred card that is not
    // current is played below.
    if (index == carousel_.centeredIndex() && current && *current == index) {
        activateCurrentCard();
        return;
    }
    if (index < 0 || index >= static_cast<int>(queue_.items().size())) {
        return;
    }
    window_->setLifted(false);
    carousel_.jump(index, true);
    emit carouselChanged();
    runCarousel();
    play(index, std::nullopt);
}

// For a video this only ever starts playback, it does not pause; for other media it lifts the card
// or puts it down.
void PlayerController::activateCurrentCard() {
    if (isVideo()) {
        window_->enterVideoStage();
        if (!isPlaying_) {
            play();
        }
    } else {
        window_->setLifted(!window_->isLifted());
    }
}

void PlayerController::carouselSettled(int index) {
    const std::optional<int> current = queue_.currentIndex();
    // A carousel steered to the current item also ends here, and loading it again would interrupt
    // it.
    if (current && *current == index) {
        return;
    }
    if (index < 0 || index >= static_cast<int>(queue_.items().size())) {
        return;
    }
    cancelTask(drive_.settleWork);
    QPointer<PlayerController> self(this);
    // The wait lets further steps or a drag overrule this card. Its index is checked again
    // afterwards because the queue may have shrunk meanwhile.
    drive_.settleWork = after(0.12, [self, index] {
        if (!self || index != self->carousel_.centeredIndex() || self->carousel_.isDragging() ||
            index >= static_cast<int>(self->queue_.items().size())) {
            return;
        }
        if (self->isPlaying_) {
            self->play(index, std::nullopt);
            return;
        }
        // Paused or stopped: the item is cued at its resume position without playing.
        self->makeCurrent(index, CurrentLoad::cue, std::nullopt);
    });
}

// Empty both without a current item and when covers_ has no details for it; a caller cannot tell
// the two apart.
std::optional<Lyrics> PlayerController::lyrics() const {
    const MediaItem* item = current();
    if (!item) {
        return std::nullopt;
    }
    const MediaDetails* read = covers_->details(*item);
    if (!read) {
        return std::nullopt;
    }
    return read->lyrics;
}

} // namespace quarl
