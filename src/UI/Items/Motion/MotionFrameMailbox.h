#pragma once
// MotionFrameMailbox: hands frames read on a window's render thread to its item on the main thread.

#include <functional>
#include <mutex>
#include <optional>

#include <QObject>
#include <QPointer>

#include "UI/Items/Motion/MotionFrame.h"

namespace quarl {

// The newest frame wins: a frame not yet taken is replaced. `post` runs on the render thread and
// wakes the receiver on its own thread; the receiver is cleared (under the lock) before it goes, so
// no wake reaches an object being destroyed.
class MotionFrameMailbox {
public:
    // `wake` is called on `receiver`'s thread after each post, while it lives.
    void setReceiver(QObject* receiver, std::function<void()> wake);
    void clearReceiver();

    void post(MotionFrame frame);
    std::optional<MotionFrame> take();

private:
    std::mutex mutex_;
    QObject* receiver_ = nullptr;
    std::function<void()> wake_;
    std::optional<MotionFrame> frame_;
};

} // namespace quarl
