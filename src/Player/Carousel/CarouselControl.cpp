// CarouselControl: the carousel's card count, steps, drags, taps, its motion on the frame clock and
// what plays when it comes to rest.
#include "Player/Carousel/CarouselControl.h"

#include "Player/PlayerController.h"

#include <QPointer>

#include <cmath>

namespace quarl {

CarouselControl::CarouselControl(PlayerController& player, Clock& clock, FrameTicker& frames, QObject* parent)
    : QObject(parent), player_(player), clock_(clock), frames_(frames) {}

CarouselControl::~CarouselControl() {
    if (carouselClockID_) {
        frames_.unsubscribe(*carouselClockID_);
    }
}

void CarouselControl::queueRestored() {
    const PlayQueue& queue = player_.queue();
    physics_ = CarouselPhysics(static_cast<int>(queue.items().size()), queue.currentIndex().value_or(0));
}

void CarouselControl::syncCarouselCount() {
    physics_.setCount(static_cast<int>(player_.queue().items().size()), player_.queue().currentIndex());
    emit carouselChanged();
}

void CarouselControl::runCarousel() {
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
        if (!moving && !self->physics_.isDragging()) {
            self->carouselClockID_.reset();
            self->carouselSettled(self->physics_.target());
            return false;
        }
        return true;
    });
}

void CarouselControl::steerToCurrent() {
    if (auto index = player_.queue().currentIndex()) {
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
    if (player_.window()->isLifted()) {
        player_.window()->exitLift();
        return;
    }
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
    if (player_.window()->isLifted()) {
        player_.window()->exitLift();
        drive_.swallowDrag = true;
        return;
    }
    drive_.swallowDrag = false;
    physics_.beginDrag(clock_.now());
    cancelTask(drive_.settleWork);
    emit carouselChanged();
}

void CarouselControl::carouselDrag(double deltaCards) {
    if (drive_.swallowDrag || !std::isfinite(deltaCards)) {
        return;
    }
    physics_.drag(deltaCards, clock_.now());
    emit carouselChanged();
}

void CarouselControl::carouselEndDrag() {
    if (drive_.swallowDrag) {
        drive_.swallowDrag = false;
        return;
    }
    physics_.endDrag(clock_.now());
    emit carouselChanged();
    runCarousel();
}

void CarouselControl::carouselTap(int index) {
    const std::optional<int> current = player_.queue().currentIndex();
    if (index == physics_.centeredIndex() && current && *current == index) {
        activateCurrentCard();
        return;
    }
    if (index < 0 || index >= static_cast<int>(player_.queue().items().size())) {
        return;
    }
    player_.window()->setLifted(false);
    glideTo(index);
    player_.transport()->play(index, std::nullopt);
}

void CarouselControl::activateCurrentCard() {
    if (player_.isVideo()) {
        player_.window()->enterVideoStage();
        if (!player_.transport()->isPlaying()) {
            player_.transport()->play();
        }
    } else {
        // A click still waiting for its double is dropped: it would turn the card a second time.
        cancelTask(drive_.pendingCardWork);
        drive_.pendingCardClick.reset();
        player_.window()->setLifted(!player_.window()->isLifted());
    }
}

void CarouselControl::carouselSettled(int index) {
    const std::optional<int> current = player_.queue().currentIndex();
    if (current && *current == index) {
        return;
    }
    if (index < 0 || index >= static_cast<int>(player_.queue().items().size())) {
        return;
    }
    cancelTask(drive_.settleWork);
    QPointer<CarouselControl> self(this);
    drive_.settleWork = clock_.after(0.12, [self, index] {
        if (!self || index != self->physics_.centeredIndex() || self->physics_.isDragging() ||
            index >= static_cast<int>(self->player_.queue().items().size())) {
            return;
        }
        if (self->player_.transport()->isPlaying()) {
            self->player_.transport()->play(index, std::nullopt);
            return;
        }
        // Paused or stopped: the item is cued at its resume position without playing.
        self->player_.transport()->makeCurrent(index, TransportControl::CurrentLoad::cue, std::nullopt);
    });
}

} // namespace quarl
