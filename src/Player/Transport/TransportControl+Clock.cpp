// Transport: the position clock, which moves the shown position between the engine's reports.
#include "Player/Transport/TransportControl.h"

#include "System/Frames/FrameTicker.h"
#include "System/Time/Clock.h"

#include <QPointer>

#include <cmath>
#include <memory>

namespace quarl {

void TransportControl::startClock() {
    if (clockID_) {
        return;
    }
    QPointer<TransportControl> self(this);
    // Position clock: the value follows every frame, its notification (what seek bars redraw on) at
    // most ten times a second, and the time text only when its text changes.
    auto announced = std::make_shared<std::optional<double>>();
    clockID_ = frames_.subscribe([self, announced](double, double) {
        if (!self) {
            return false;
        }
        if (!self->isScrubbing_) {
            double now = self->clock_.now();
            double p = self->basePos_ + (now - self->baseTime_) * self->speed_;
            if (self->duration_ && std::isfinite(*self->duration_) && p > *self->duration_) {
                p = *self->duration_;
            }
            const bool due =
                !self->isPlaying_ || !*announced || now - **announced >= 0.1 || now < **announced;
            if (due) {
                *announced = now;
                self->setPosition(p);
            } else {
                self->position_ = p;
                self->emitTimeText();
            }
        }
        if (!self->isPlaying_) {
            self->clockID_.reset();
            return false;
        }
        return true;
    });
}

void TransportControl::stopClock() {
    if (clockID_) {
        frames_.unsubscribe(*clockID_);
    }
    clockID_.reset();
    setPosition(basePos_);
}

void TransportControl::stopClockKeepingPosition() {
    if (clockID_) {
        frames_.unsubscribe(*clockID_);
    }
    clockID_.reset();
}

} // namespace quarl
