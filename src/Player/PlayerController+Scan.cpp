// Hold-to-scan: the arrow keys' step-then-scan protocol, the scan loop of keyframe seeks at a
// growing rate, the volume fades around it and the exact seek at its end.
#include "Player/PlayerController.h"

#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/ViewMath/PlayBar/ScanMath.h"

#include <QPointer>

#include <cmath>
#include <memory>

namespace quarl {

namespace {

constexpr double keyRepeatThreshold = 0.25; // a held key scans after this long
constexpr double firstTickDelay = 0.13;
constexpr double fadeInPause = 0.09;

} // namespace

void PlayerController::arrowKeyDown(int direction, bool isRepeat) {
    if (direction != -1 && direction != 1) {
        return;
    }
    // First key-down: note the key and take one step.
    if (!isRepeat) {
        scan_.keyDown = ScanState::KeyDown{direction, clock_.now()};
        seekBy(seekStepSeconds_ * direction);
        return;
    }
    // Auto-repeat of the held key: a scan once the key has been down long enough, never a step.
    if (scan_.direction != 0 || !scan_.keyDown || scan_.keyDown->direction != direction) {
        return;
    }
    if (clock_.now() - scan_.keyDown->at > keyRepeatThreshold) {
        beginScan(direction);
    }
}

void PlayerController::arrowKeyUp(int direction) {
    if (scan_.keyDown && scan_.keyDown->direction == direction) {
        scan_.keyDown.reset();
    }
    if (scan_.direction != 0 && scan_.direction == direction) {
        endScan();
    }
}

void PlayerController::setScanRate(double rate) {
    if (scan_.rate != rate) {
        scan_.rate = rate;
        emit scanChanged();
    }
}

void PlayerController::beginScan(int direction) {
    if ((direction != -1 && direction != 1) || !hasMedia_ || scan_.direction != 0 || !duration_ ||
        !(*duration_ > 0)) {
        return;
    }
    scan_.direction = direction;
    emit scanChanged();
    setScanRate(2);
    const double start = position_;

    // Fade-out from the engine's level (the controller's own when the engine cannot say).
    std::optional<double> engineVolume = engine_ ? engine_->getDouble(mpv::property::volume) : std::nullopt;
    double level = engineVolume && std::isfinite(*engineVolume) ? *engineVolume : (muted_ ? 0.0 : volume_);
    if (muted_) {
        level = 0;
    }
    scanVolumeOverride_ = true;
    scan_.fade.cancel();
    const int fade = ++scan_.fadeGeneration;
    runFade(fade, ScanMath::fadeVolumes(level, 0, ScanMath::fadeOutSteps), 0, false);

    // Scan loop: the first seek 0.13 s after the start, then one per tick.
    scan_.loop.cancel();
    const int loop = ++scan_.loopGeneration;
    const double t0 = clock_.now();
    QPointer<PlayerController> self(this);
    scan_.loop = after(firstTickDelay, [self, loop, direction, t0, start] {
        if (self) {
            self->scanTick(loop, direction, t0, t0, start);
        }
    });
}

void PlayerController::scanTick(int generation, int direction, double t0, double lastTick, double p) {
    if (generation != scan_.loopGeneration || scan_.direction != direction) {
        return;
    }
    const double now = clock_.now();
    setScanRate(ScanMath::rate(now - t0));
    // The running position integrates the rate; it stays 1.5 s short of the end.
    std::optional<double> bound = duration_ ? std::optional<double>(*duration_ - 1) : std::nullopt;
    p = ScanMath::clamp(p + (now - lastTick) * scan_.rate * direction, bound);
    scanMove(p);
    if (isVideo()) {
        window_->pokeChrome();
    }
    QPointer<PlayerController> self(this);
    scan_.loop = after(ScanMath::tick, [self, generation, direction, t0, now, p] {
        if (self) {
            self->scanTick(generation, direction, t0, now, p);
        }
    });
}

void PlayerController::scanMove(double t) {
    const double a = ScanMath::clamp(t, duration_);
    if (engine_) {
        engine_->commandAsync({mpv::command::seek, numtext::shortest(a), mpv::seekFlag::absoluteKeyframes});
    }
    setPosition(a);
    basePos_ = a;
    baseTime_ = clock_.now();
}

void PlayerController::runFade(int generation, std::vector<double> steps, size_t next, bool restoreAtEnd) {
    if (generation != scan_.fadeGeneration) {
        return;
    }
    if (next < steps.size()) {
        if (engine_) {
            engine_->setDouble(mpv::property::volume, steps[next]);
        }
        QPointer<PlayerController> self(this);
        auto shared = std::make_shared<std::vector<double>>(std::move(steps));
        scan_.fade = after(ScanMath::fadeStep, [self, generation, shared, next, restoreAtEnd] {
            if (self) {
                self->runFade(generation, std::move(*shared), next + 1, restoreAtEnd);
            }
        });
        return;
    }
    // The fade-in's end: the user's level, whatever the mute (muting is its own property).
    if (restoreAtEnd) {
        if (engine_) {
            engine_->setDouble(mpv::property::volume, volume_);
        }
        scanVolumeOverride_ = false;
    }
}

void PlayerController::endScan() {
    if (scan_.direction == 0) {
        return;
    }
    scan_.direction = 0;
    scan_.endedAt = clock_.now();
    scan_.loop.cancel();
    scan_.loop = DelayTask();
    ++scan_.loopGeneration;
    emit scanChanged();
    setScanRate(0);
    const double end = position_;

    // Fade-in: one exact seek to where the scan stopped, a short pause, then the sound returns.
    scan_.fade.cancel();
    const int fade = ++scan_.fadeGeneration;
    if (engine_) {
        engine_->commandAsync({mpv::command::seek, numtext::shortest(end), mpv::seekFlag::absoluteExact});
    }
    QPointer<PlayerController> self(this);
    scan_.fade = after(fadeInPause, [self, fade] {
        if (!self || fade != self->scan_.fadeGeneration) {
            return;
        }
        const double target = self->muted_ ? 0.0 : self->volume_;
        self->runFade(fade, ScanMath::fadeVolumes(0, target, ScanMath::fadeInSteps), 0, true);
    });
}

} // namespace quarl
