// Hold-to-scan: the arrow keys' step-then-scan protocol, the scan buttons' click, hold and release,
// the scan loop of keyframe seeks at a growing rate, the volume fades around it and the exact seek
// at its end.
#include "Player/Transport/ScanControl.h"

#include "Engine/PlaybackEngine.h"
#include "Player/Settings/SettingsControl.h"
#include "Player/Transport/TransportControl.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/ViewMath/PlayBar/ScanMath.h"
#include "PlayerCore/ViewMath/PlayBar/ScanTap.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace quarl {

namespace {

constexpr double keyRepeatThreshold = 0.25; // a held key scans after this long
constexpr double firstTickDelay = 0.13;
constexpr double fadeInPause = 0.09;

} // namespace

ScanControl::ScanControl(TransportControl& transport, const SettingsControl& settings, Clock& clock,
                         PlaybackEngine* engine, QObject* parent)
    : QObject(parent), transport_(transport), settings_(settings), clock_(clock), engine_(engine) {}

ScanControl::~ScanControl() {
    cancelTask(scan_.loop);
    cancelTask(scan_.fade);
}

bool ScanControl::scanVolumeOverride() const {
    return transport_.volumeReportsHeld();
}

void ScanControl::arrowKeyDown(int direction, bool isRepeat) {
    if (direction != -1 && direction != 1) {
        return;
    }
    // First key-down: note the key and take one step.
    if (!isRepeat) {
        scan_.keyDown = ScanState::KeyDown{direction, clock_.now()};
        transport_.seekBy(settings_.seekStepSeconds() * direction);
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

void ScanControl::arrowKeyUp(int direction) {
    if (scan_.keyDown && scan_.keyDown->direction == direction) {
        scan_.keyDown.reset();
    }
    if (scan_.direction != 0 && scan_.direction == direction) {
        endScan();
    }
}

void ScanControl::tapScanButton(int direction) {
    switch (ScanTap::decide(scan_.direction, clock_.now(), scan_.endedAt)) {
    case ScanTap::Action::endScan:
        endScan();
        break;
    case ScanTap::Action::ignore:
        break;
    case ScanTap::Action::skip:
        if (direction < 0) {
            transport_.previous();
        } else {
            transport_.next();
        }
        break;
    }
}

void ScanControl::holdScanButton(int direction) {
    beginScan(direction);
}

void ScanControl::releaseScanButton(int direction) {
    if (scan_.direction != 0 && scan_.direction == direction) {
        endScan();
    }
}

void ScanControl::setScanRate(double rate) {
    if (scan_.rate != rate) {
        scan_.rate = rate;
        emit scanChanged();
    }
}

void ScanControl::beginScan(int direction) {
    const std::optional<double>& duration = transport_.duration();
    if ((direction != -1 && direction != 1) || !transport_.hasMedia() || scan_.direction != 0 || !duration ||
        !(*duration > 0)) {
        return;
    }
    scan_.direction = direction;
    emit scanChanged();
    setScanRate(2);
    const double start = transport_.position();

    // Fade-out from the engine's level (the transport's when the engine cannot say).
    const bool muted = transport_.muted();
    std::optional<double> engineVolume = engine_ ? engine_->getDouble(mpv::property::volume) : std::nullopt;
    double level =
        engineVolume && std::isfinite(*engineVolume) ? *engineVolume : (muted ? 0.0 : transport_.volume());
    if (muted) {
        level = 0;
    }
    transport_.holdVolumeReports(true);
    scan_.fade.cancel();
    const int fade = ++scan_.fadeGeneration;
    runFade(fade, ScanMath::fadeVolumes(level, 0, ScanMath::fadeOutSteps), 0, false);

    // Scan loop: the first seek 0.13 s after the start, then one per tick.
    scan_.loop.cancel();
    const int loop = ++scan_.loopGeneration;
    const double t0 = clock_.now();
    QPointer<ScanControl> self(this);
    scan_.loop = clock_.after(firstTickDelay, [self, loop, direction, t0, start] {
        if (self) {
            self->scanTick(loop, direction, t0, t0, start);
        }
    });
}

void ScanControl::scanTick(int generation, int direction, double t0, double lastTick, double p) {
    if (generation != scan_.loopGeneration || scan_.direction != direction) {
        return;
    }
    const double now = clock_.now();
    setScanRate(ScanMath::rate(now - t0));
    // The running position integrates the rate; it stays 1.5 s short of the end.
    const std::optional<double>& duration = transport_.duration();
    std::optional<double> bound = duration ? std::optional<double>(*duration - 1) : std::nullopt;
    p = ScanMath::clamp(p + (now - lastTick) * scan_.rate * direction, bound);
    scanMove(p);
    emit scanMoved();
    QPointer<ScanControl> self(this);
    scan_.loop = clock_.after(ScanMath::tick, [self, generation, direction, t0, now, p] {
        if (self) {
            self->scanTick(generation, direction, t0, now, p);
        }
    });
}

void ScanControl::scanMove(double t) {
    const double a = ScanMath::clamp(t, transport_.duration());
    if (engine_) {
        engine_->commandAsync({mpv::command::seek, numtext::shortest(a), mpv::seekFlag::absoluteKeyframes});
    }
    transport_.rebasePosition(a);
}

void ScanControl::runFade(int generation, std::vector<double> steps, size_t next, bool restoreAtEnd) {
    // The steps fall due by the clock, one every fadeStep from now. A step whose timer fires late
    // (a main thread busy drawing) sets the step due by then instead of the next one, and when the
    // fade's end is nearer than that lateness it ends at once: a busy event loop never stretches
    // the fade-out past the scan's first seek, nor the fade-in past its length.
    struct Run {
        std::vector<double> steps;
        double startedAt = 0;
        size_t applied = 0;
        bool restoreAtEnd = false;
    };
    auto run = std::make_shared<Run>(Run{std::move(steps), clock_.now(), next, restoreAtEnd});
    auto fire = std::make_shared<std::function<void(double)>>();
    QPointer<ScanControl> self(this);
    *fire = [self, generation, run, weakFire = std::weak_ptr<std::function<void(double)>>(fire)](double wanted) {
        if (!self || generation != self->scan_.fadeGeneration) {
            return;
        }
        const std::vector<double>& list = run->steps;
        const double now = self->clock_.now();
        const double stepLength = ScanMath::fadeStep;
        const double end = run->startedAt + static_cast<double>(list.empty() ? 0 : list.size() - 1) * stepLength;
        size_t due = std::min(list.size(),
                              static_cast<size_t>(std::floor((now - run->startedAt) / stepLength + 1e-6)) + 1);
        if (end - now <= now - wanted) {
            due = list.size();
        }
        if (due > run->applied) {
            run->applied = due;
            if (self->engine_) {
                self->engine_->setDouble(mpv::property::volume, list[due - 1]);
            }
        }
        if (run->applied < list.size()) {
            const double at = run->startedAt + static_cast<double>(run->applied) * stepLength;
            const auto again = weakFire.lock();
            self->scan_.fade = self->clock_.after(std::max(0.0, at - now), [again, at] {
                if (again) {
                    (*again)(at);
                }
            });
            return;
        }
        // The fade-in's end: the user's level, whatever the mute (muting is its own property).
        if (run->restoreAtEnd) {
            if (self->engine_) {
                self->engine_->setDouble(mpv::property::volume, self->transport_.volume());
            }
            self->transport_.holdVolumeReports(false);
        }
    };
    (*fire)(clock_.now());
}

void ScanControl::endScan() {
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
    const double end = transport_.position();

    // Fade-in: one exact seek to where the scan stopped, a short pause, then the sound returns.
    scan_.fade.cancel();
    const int fade = ++scan_.fadeGeneration;
    if (engine_) {
        engine_->commandAsync({mpv::command::seek, numtext::shortest(end), mpv::seekFlag::absoluteExact});
    }
    QPointer<ScanControl> self(this);
    scan_.fade = clock_.after(fadeInPause, [self, fade] {
        if (!self || fade != self->scan_.fadeGeneration) {
            return;
        }
        const double target = self->transport_.muted() ? 0.0 : self->transport_.volume();
        self->runFade(fade, ScanMath::fadeVolumes(0, target, ScanMath::fadeInSteps), 0, true);
    });
}

} // namespace quarl
