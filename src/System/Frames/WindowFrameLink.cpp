// Frames of a Qt Quick window, requested only while running.
#include "System/Frames/WindowFrameLink.h"

#include <QQuickWindow>
#include <QScreen>

#include <cmath>

namespace quarl {

WindowFrameLink::WindowFrameLink(QQuickWindow* window) : window_(window) {
    if (window) {
        connection_ = QObject::connect(window, &QQuickWindow::afterAnimating, window, [this] { onFrame(); });
    }
}

WindowFrameLink::~WindowFrameLink() {
    QObject::disconnect(connection_);
}

void WindowFrameLink::setPaused(bool paused) {
    const bool resumed = paused_ && !paused;
    paused_ = paused;
    if (resumed && window_) {
        window_->update();
    }
}

double WindowFrameLink::frameInterval() const {
    const QScreen* screen = window_ ? window_->screen() : nullptr;
    const double rate = screen ? screen->refreshRate() : 0.0;
    return (std::isfinite(rate) && rate >= 1.0) ? 1.0 / rate : 1.0 / 60.0;
}

void WindowFrameLink::onFrame() {
    if (paused_) {
        return;
    }
    deliverFrame();
    // The clock may have paused the link during the frame.
    if (!paused_ && window_) {
        window_->update();
    }
}

} // namespace quarl
