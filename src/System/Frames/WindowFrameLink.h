#pragma once
// The frame link at the rate of a Qt Quick window's screen.

#include "System/Frames/FrameLink.h"

#include <QPointer>
#include <QTimer>

class QQuickWindow;

namespace quarl {

// Frames at the refresh rate of the screen that shows a window, from a precise timer on the GUI
// thread. A frame never asks the window to render: the window renders only when one of its items
// changed. While paused the timer is stopped, so an idle player wakes up for nothing.
class WindowFrameLink final : public FrameLink {
public:
    explicit WindowFrameLink(QQuickWindow* window);
    ~WindowFrameLink() override;

    void setPaused(bool paused) override;
    bool paused() const override { return !timer_.isActive(); }
    // One over the window's screen refresh rate; 1/60 s when it is unknown.
    double frameInterval() const override;

    // The timer's interval in milliseconds for a frame interval in seconds (at least 1).
    static int timerInterval(double frameInterval);

private:
    QPointer<QQuickWindow> window_;
    QTimer timer_;
};

} // namespace quarl
