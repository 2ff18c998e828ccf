#pragma once
// WindowFrameProbe: what the main window finally shows of the video, frame by frame. When the
// window has drawn its whole scene, before the frame is shown, the window's own framebuffer is
// read at the 5 × 5 sample points of the video surface's rectangle, so a frame in which the window
// drew no picture there counts as black whatever libmpv's own frame held. Points under a message
// capsule (shown over the middle of the picture after a change) are not judged.

#include <memory>

class QQuickItem;
class QQuickWindow;

namespace quarl {

class FrameStats;

class WindowFrameProbe {
public:
    // Counts into `stats` until destroyed.
    WindowFrameProbe(QQuickWindow* window, QQuickItem* surface, std::shared_ptr<FrameStats> stats);
    ~WindowFrameProbe();
    WindowFrameProbe(const WindowFrameProbe&) = delete;
    WindowFrameProbe& operator=(const WindowFrameProbe&) = delete;

    // Frames read so far.
    int frames() const;
    // Frames since the last call drawn at a size other than the window's (just after a resize:
    // the scene still laid out at the former size, or the X server already holding the window,
    // and so its framebuffer, at a size Qt has not heard of); they are not read.
    int takeLagging();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace quarl
