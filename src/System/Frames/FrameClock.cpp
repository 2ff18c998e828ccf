#include "System/Frames/FrameClock.h"

#include "System/Frames/WindowFrameLink.h"

#include <algorithm>
#include <chrono>

namespace quarl {

FrameClock& FrameClock::shared() {
    static FrameClock clock;
    return clock;
}

double FrameClock::monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

FrameClock::FrameClock(TimeSource timeSource) : timeSource_(std::move(timeSource)) {}

FrameClock::~FrameClock() = default;

void FrameClock::attach(QQuickWindow* window) {
    attach(std::make_unique<WindowFrameLink>(window));
}

void FrameClock::attach(std::unique_ptr<FrameLink> link) {
    link_ = std::move(link);
    if (!link_) {
        return;
    }
    link_->setFrameHandler([this] { step(); });
    link_->setPaused(subscribers_.isEmpty());
}

QUuid FrameClock::subscribe(const QUuid& id, Tick tick) {
    subscribers_.insert(id, std::move(tick));
    if (link_ && link_->paused()) {
        lastTimestamp_.reset();
        link_->setPaused(false);
    }
    return id;
}

void FrameClock::unsubscribe(const QUuid& id) {
    subscribers_.remove(id);
    if (subscribers_.isEmpty()) {
        pause();
    }
}

void FrameClock::pause() {
    if (link_) {
        link_->setPaused(true);
    }
    lastTimestamp_.reset();
}

void FrameClock::step() {
    const double now = timeSource_();
    double dt;
    if (!lastTimestamp_) {
        // The first frame after a pause: one frame interval, not the idle time.
        dt = link_ ? link_->frameInterval() : minStep;
    } else {
        dt = std::max(std::min(now - *lastTimestamp_, maxStep), minStep);
    }
    lastTimestamp_ = now;

    ++fpsFrames_;
    fpsTime_ += dt;
    if (fpsTime_ >= 1.0) {
        measuredFPS_ = fpsFrames_ / fpsTime_;
        fpsFrames_ = 0;
        fpsTime_ = 0;
    }

    // Subscribers as they are now: one removed during this frame still gets it, one added during
    // it starts with the next.
    const QHash<QUuid, Tick> current = subscribers_;
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        if (!it.value()(dt, now)) {
            subscribers_.remove(it.key());
        }
    }
    if (subscribers_.isEmpty()) {
        pause();
    }
}

} // namespace quarl
