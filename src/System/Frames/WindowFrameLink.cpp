// Frames at a window's screen rate, from a timer that requests no rendering.
#include "System/Frames/WindowFrameLink.h"

#include <QQuickWindow>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace quarl {

WindowFrameLink::WindowFrameLink(QQuickWindow* window) : window_(window) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { deliverFrame(); });
}

WindowFrameLink::~WindowFrameLink() = default;

void WindowFrameLink::setPaused(bool paused) {
    if (paused) {
        timer_.stop();
    } else if (!timer_.isActive()) {
        // The screen may have changed its rate since the last run.
        timer_.start(timerInterval(frameInterval()));
    }
}

double WindowFrameLink::frameInterval() const {
    const QScreen* screen = window_ ? window_->screen() : nullptr;
    const double rate = screen ? screen->refreshRate() : 0.0;
    return (std::isfinite(rate) && rate >= 1.0) ? 1.0 / rate : 1.0 / 60.0;
}

int WindowFrameLink::timerInterval(double frameInterval) {
    if (!std::isfinite(frameInterval) || frameInterval <= 0) {
        return 16;
    }
    return static_cast<int>(std::clamp(std::lround(frameInterval * 1000.0), 1L, 1000L));
}

} // namespace quarl
