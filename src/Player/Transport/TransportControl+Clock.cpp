// Transport: the position clock, which moves the shown position between the engine's reports.
#include "Player/Transport/TransportControl.h"

#include "System/Frames/FrameTicker.h"
#include "System/Time/Clock.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quarl {

namespace {

// How far past the load's start the engine's position must go before its sound counts as
// started: a new audio output takes its first block at once and may then hold it (the engine
// reports 0.1 s, then nothing for seconds, then 0.0 s again as the sound really begins).
constexpr double kSoundStartedAfter = 0.5;

} // namespace

void TransportControl::awaitEngineSound() {
    soundStarted_ = false;
    soundAnchor_ = basePos_;
}

void TransportControl::followEnginePosition(double seconds) {
    basePos_ = seconds;
    baseTime_ = clock_.now();
    if (!soundStarted_) {
        soundStarted_ = seconds >= soundAnchor_ + kSoundStartedAfter;
        if (soundStarted_ && outputMissing_) {
            // A retry found a sound output: the held item plays.
            setOutputMissing(false);
            setIsPlaying(hasMedia_ && engine_ && engine_->getFlag(mpv::property::pause) == std::optional<bool>(false));
            if (isPlaying_) {
                startClock();
            }
            applyDisplayAwakeRule();
            pushNowPlaying();
        }
        // Below 0 s while the previous file's last sound still plays out after a gapless advance.
        setPosition(std::max(seconds, 0.0));
    } else if (!isPlaying_) {
        // While playing, the clock moves the shown position between reports.
        setPosition(seconds);
    }
}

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
            // Before the engine's sound has started, the position is the engine's last report.
            double p = self->soundStarted_ ? self->basePos_ + (now - self->baseTime_) * self->speed_
                                           : std::max(self->basePos_, 0.0);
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
