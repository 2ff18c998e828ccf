// The display-synchronised frame clock: subscribers, time steps, measured rate.
#include "System/Frames/FrameClock.h"

#include "System/Frames/WindowFrameLink.h"

#include <QUuid>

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
    link_->setPaused(subscribers_.empty());
}

std::string FrameClock::subscribe(Tick tick) {
    std::string id = QUuid::createUuid().toString().toStdString();
    subscribe(id, std::move(tick));
    return id;
}

void FrameClock::subscribe(const std::string& id, Tick tick) {
    subscribers_.insert_or_assign(id, std::move(tick));
    if (link_ && link_->paused()) {
        lastTimestamp_.reset();
        link_->setPaused(false);
    }
}

void FrameClock::unsubscribe(const std::string& id) {
    subscribers_.erase(id);
    if (subscribers_.empty()) {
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
    const auto current = subscribers_;
    for (const auto& [id, tick] : current) {
        if (!tick(dt, now)) {
            subscribers_.erase(id);
        }
    }
    if (subscribers_.empty()) {
        pause();
    }
}

} // namespace quarl
