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

} // namespace quarl
