// The carousel's card count and its motion on the frame clock.
#include "Player/PlayerController.h"

#include <QPointer>

namespace quarl {

void PlayerController::syncCarouselCount() {
    carousel_.setCount(static_cast<int>(queue_.items().size()), queue_.currentIndex());
    emit carouselChanged();
}

void PlayerController::runCarousel() {
    if (carouselClockID_) {
        return;
    }
    QPointer<PlayerController> self(this);
    carouselClockID_ = frames_.subscribe([self](double dt, double) {
        if (!self) {
            return false;
        }
        bool moving = self->carousel_.tick(dt);
        emit self->carouselChanged();
        if (!moving) {
            self->carouselClockID_.reset();
        }
        return moving;
    });
}

void PlayerController::carouselStep(int delta) {
    // A lifted card is dropped instead of stepping.
    if (isLifted_) {
        exitLift();
        return;
    }
    const int t = carousel_.target() + delta;
    if (t >= 0 && t <= carousel_.maxIndex()) {
        carousel_.jump(t, false);
    } else {
        carousel_.bumpEdge(delta);
    }
    emit carouselChanged();
    runCarousel();
}

} // namespace quarl
