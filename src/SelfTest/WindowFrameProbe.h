#pragma once
// WindowFrameProbe: what the main window finally shows of the video, frame by frame. After every
// swap of the window the X server's copy of the window is read at the 5 × 5 sample points of the
// video surface's rectangle (as the frame just swapped placed it), so a frame in which the window
// drew no picture there counts as black whatever libmpv's own frame held.

#include <QPointer>

#include <atomic>
#include <memory>
#include <mutex>

class QQuickItem;
class QQuickWindow;

namespace quarl {

class FrameStats;

class WindowFrameProbe {
public:
    // Counts into `stats` until destroyed; nothing is counted off X11 (no frame, so no pass).
    WindowFrameProbe(QQuickWindow* window, QQuickItem* surface, std::shared_ptr<FrameStats> stats);
    ~WindowFrameProbe();
    WindowFrameProbe(const WindowFrameProbe&) = delete;
    WindowFrameProbe& operator=(const WindowFrameProbe&) = delete;

    // Frames read so far.
    int frames() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace quarl
