// The frame exchange: back-buffer choice, read fences, published frames and the target size.
#include "Engine/Video/VideoFrameExchange.h"

namespace quarl {

int VideoFrameExchange::backIndex() const {
    std::lock_guard lock(mutex_);
    return front_ == 0 ? 1 : 0;
}

GLsync VideoFrameExchange::takeReadFence(int index) {
    std::lock_guard lock(mutex_);
    GLsync fence = readFences_[index];
    readFences_[index] = nullptr;
    return fence;
}

void VideoFrameExchange::publish(int index, const Frame& frame) {
    std::lock_guard lock(mutex_);
    frames_[index] = frame;
    front_ = index;
}

void VideoFrameExchange::clear() {
    std::lock_guard lock(mutex_);
    frames_[0] = Frame{};
    frames_[1] = Frame{};
    front_ = -1;
}

void VideoFrameExchange::setTargetSize(QSize size) {
    std::lock_guard lock(mutex_);
    if (size == targetSize_) {
        return;
    }
    targetSize_ = size;
    if (sizeHandler_) {
        sizeHandler_();
    }
}

QSize VideoFrameExchange::targetSize() const {
    std::lock_guard lock(mutex_);
    return targetSize_;
}

void VideoFrameExchange::setSizeHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    sizeHandler_ = std::move(handler);
}

void VideoFrameExchange::setDrawer(Drawer drawer) {
    std::lock_guard lock(drawerMutex_);
    drawer_ = std::move(drawer);
}

bool VideoFrameExchange::drawDirect(QWindow* window, const QRect& place, GLsync& fence) {
    std::lock_guard lock(drawerMutex_);
    return drawer_.direct && drawer_.direct(window, place, fence);
}

void VideoFrameExchange::catchUp() {
    std::lock_guard lock(drawerMutex_);
    if (drawer_.catchUp) {
        drawer_.catchUp();
    }
}

} // namespace quarl
