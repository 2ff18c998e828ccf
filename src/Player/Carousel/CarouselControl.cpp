// CarouselControl: the carousel's card count, steps, drags, taps, the lifted card, its motion on the
// frame clock and what plays when it comes to rest.
#include "Player/Carousel/CarouselControl.h"

#include "Player/Queue/QueueModel.h"
#include "Player/Transport/TransportControl.h"

#include <QPointer>

#include <cmath>

namespace quarl {

CarouselControl::CarouselControl(const QueueModel& queue, TransportControl& transport, Clock& clock,
                                 FrameTicker& frames, QObject* parent)
    : QObject(parent), queue_(queue), transport_(transport), clock_(clock), frames_(frames) {}

CarouselControl::~CarouselControl() {
    // The id is set only while the spring runs, so a resting carousel has nothing to unsubscribe.
    if (carouselClockID_) {
        frames_.unsubscribe(*carouselClockID_);
    }
}

void CarouselControl::setLifted(bool lifted) {
    if (isLifted_ != lifted) {
        isLifted_ = lifted;
        emit isLiftedChanged();
    }
}

void CarouselControl::exitLift() {
    if (isLifted_) {
        setLifted(false);
    }
}

void CarouselControl::queueRestored() {
    const PlayQueue& queue = queue_.queue();
    // Building the spring anew discards any motion or drag, and without a current item it starts
    // at index 0.
    physics_ = CarouselPhysics(static_cast<int>(queue.items().size()), queue.currentIndex().value_or(0));
}

void CarouselControl::syncCarouselCount() {
    physics_.setCount(static_cast<int>(queue_.queue().items().size()), queue_.queue().currentIndex());
    emit carouselChanged();
}

void CarouselControl::followRows(bool steers) {
    // The count comes first, so the spring already knows the new cards when it is sent to one: a
    // current index of 5 needs a count of 6.
    syncCarouselCount();
    if (steers) {
        steerToCurrent();
    }
}

void CarouselControl::runCarousel() {
    // The id doubles as the running flag; a second subscription would tick the spring twice per
    // frame.
    if (carouselClockID_) {
        return;
    }
    QPointer<CarouselControl> self(this);
    carouselClockID_ = frames_.subscribe([self](double dt, double) {
        if (!self) {
            return false;
        }
        const bool moving = self->physics_.tick(dt);
        emit self->carouselChanged();
        // A drag held still reports no motion but must not count as rest, or the card under the
        // finger would be settled on.
        if (!moving && !self->physics_.isDragging()) {
            // Cleared before anything is announced, so that a glide started in response to the
            // signals can subscribe again instead of being taken for already running.
            self->carouselClockID_.reset();
            self->setMoving(false);
            self->carouselSettled(self->physics_.target());
            return false;
        }
        self->setMoving(true);
        return true;
    });
}

void CarouselControl::steerToCurrent() {
    if (auto index = queue_.queue().currentIndex()) {
        glideTo(*index);
    }
}

void CarouselControl::faceCurrent() {
    if (auto index = queue_.queue().currentIndex(); index && *index != physics_.centeredIndex()) {
        glideTo(*index);
    }
}

void CarouselControl::glideTo(int index) {
    physics_.jump(index, true);
    emit carouselChanged();
    runCarousel();
}

void CarouselControl::bumpEdge(int direction) {
    physics_.bumpEdge(direction);
    emit carouselChanged();
    runCarousel();
}

void CarouselControl::carouselStep(int delta) {
    // A lifted card is dropped instead of stepping.
    if (isLifted_) {
        exitLift();
        return;
    }
    // Steps count from the target and not from the position on screen, which lags behind during a
    // glide. With a target of 4 and a highest index of 4, a step of 1 gives 5 and becomes an edge
    // push.
    const int t = physics_.target() + delta;
    if (t >= 0 && t <= physics_.maxIndex()) {
        physics_.jump(t, false);
    } else {
        physics_.bumpEdge(delta);
    }
    emit carouselChanged();
    runCarousel();
}

void CarouselControl::carouselBeginDrag() {
    // A drag that starts on a lifted card only puts it down; the rest of that gesture is ignored.
    if (isLifted_) {
        exitLift();
        drive_.swallowDrag = true;
        return;
    }
    drive_.swallowDrag = false;
    physics_.beginDrag(clock_.now());
    // A settle still waiting from the last rest would otherwise start its item while the user
    // holds the row.
    cancelTask(drive_.settleWork);
    emit carouselChanged();
}

void CarouselControl::carouselDrag(double deltaCards) {
    // An infinite or NaN step is dropped before it can reach the spring's position.
    if (drive_.swallowDrag || !std::isfinite(deltaCards)) {
        return;
    }
    physics_.drag(deltaCards, clock_.now());
    emit carouselChanged();
    // A drag moves the row without needing the frame clock to run, so the moving state is set here
    // as well as in the frame callback.
    setMoving(true);
}

void CarouselControl::carouselEndDrag() {
    // The swallowed gesture never began a drag in the spring, so its end only clears the flag and
    // starts no motion.
    if (drive_.swallowDrag) {
        drive_.swallowDrag = false;
        return;
    }
    physics_.endDrag(clock_.now());
    emit carouselChanged();
    // The row moves on from the frames that carry it to rest.
    setMoving(false);
    runCarousel();
}

void CarouselControl::setMoving(bool moving) {
    if (moving_ != moving) {
        moving_ = moving;
        emit movingChanged();
    }
}

void CarouselControl::carouselTap(int index) {
    const std::optional<int> current = queue_.queue().currentIndex();
    // Being centred is not enough: during the wait after a settle the centred card may not be
    // current yet, and a tap then falls through to play it at once.
    if (index == physics_.centeredIndex() && current && *current == index) {
        activateCurrentCard();
        return;
    }
    if (index < 0 || index >= static_cast<int>(queue_.queue().items().size())) {
        return;
    }
    setLifted(false);
    glideTo(index);
    transport_.play(index, std::nullopt);
}

void CarouselControl::activateCurrentCard() {
    if (queue_.currentIsVideo()) {
        emit videoStageRequested();
        if (!transport_.isPlaying()) {
            transport_.play();
        }
    } else {
        // A click still waiting for its double is dropped: it would turn the card a second time.
        cancelTask(drive_.pendingCardWork);
        drive_.pendingCardClick.reset();
        setLifted(!isLifted_);
    }
}

void CarouselControl::carouselSettled(int index) {
    const std::optional<int> current = queue_.queue().currentIndex();
    // Resting on the current item must not restart it. A settle left waiting for another card
    // needs no cancelling here, since it checks the centred index itself when it fires.
    if (current && *current == index) {
        return;
    }
    if (index < 0 || index >= static_cast<int>(queue_.queue().items().size())) {
        return;
    }
    cancelTask(drive_.settleWork);
    QPointer<CarouselControl> self(this);
    drive_.settleWork = clock_.after(0.12, [self, index] {
        // Everything is checked again because the row may have moved, been grabbed or lost cards
        // during the wait. If index 4 was settled on and the queue shrank to 4 items, 4 >= 4 drops
        // the task.
        if (!self || index != self->physics_.centeredIndex() || self->physics_.isDragging() ||
            index >= static_cast<int>(self->queue_.queue().items().size())) {
            return;
        }
        // Read when the wait ends, so pausing within the 0.12 s leads to a cue and not to
        // playback.
        if (self->transport_.isPlaying()) {
            self->transport_.play(index, std::nullopt);
            return;
        }
        // Paused or stopped: the item is cued at its resume position without playing.
        self->transport_.makeCurrent(index, TransportControl::CurrentLoad::cue, std::nullopt);
    });
}

} // namespace quarl
