#pragma once
// The frame link over a Qt Quick window's frames.

#include "System/Frames/FrameLink.h"

#include <QMetaObject>
#include <QPointer>

class QQuickWindow;

namespace quarl {

// Frames of a Qt Quick window: while running, each frame's animation step (afterAnimating, on the
// GUI thread) is delivered and the next frame is requested; while paused nothing is requested, so
// an idle window renders nothing.
class WindowFrameLink final : public FrameLink {
public:
    explicit WindowFrameLink(QQuickWindow* window);
    ~WindowFrameLink() override;

    void setPaused(bool paused) override;
    bool paused() const override { return paused_; }
    // One over the window's screen refresh rate; 1/60 s when it is unknown.
    double frameInterval() const override;

private:
    void onFrame();

    QPointer<QQuickWindow> window_;
    QMetaObject::Connection connection_;
    bool paused_ = true;
};

} // namespace quarl
