// The frame exchange: back-buffer choice, held frames, read fences, published frames and the
// target size.
#include "Engine/Video/VideoFrameExchange.h"

namespace quarl {

VideoFrameExchange::Held VideoFrameExchange::take() {
    std::lock_guard lock(mutex_);
    if (front_ < 0) {
        return {};
    }
    // A count, because reads may overlap. While it is above zero, freeIndex() skips the buffer
    // even after publish() has moved on: with 0 held and 1 in front, the layer gets 2.
    ++holds_[front_];
    return {frames_[front_], front_};
}

GLsync VideoFrameExchange::giveBack(int index, GLsync fence) {
    std::lock_guard lock(mutex_);
    // take() found no front frame and counted no hold, so there is no slot for the fence; it goes
    // straight back to the caller to delete.
    if (index < 0) {
        return fence;
    }
    --holds_[index];
    GLsync replaced = nullptr;
    if (fence != nullptr) {
        replaced = readFences_[index];
        readFences_[index] = fence;
    }
    // Wakes clear(), which waits for the last hold to go.
    givenBack_.notify_all();
    if (starved_ && freeIndex() >= 0) {
        // The layer found every buffer taken: it may draw now.
        starved_ = false;
        if (sizeHandler_) {
            sizeHandler_();
        }
    }
    return replaced;
}

int VideoFrameExchange::freeIndex() const {
    for (int index = 0; index < kBuffers; ++index) {
        if (index != front_ && holds_[index] == 0) {
            return index;
        }
    }
    return -1;
}

int VideoFrameExchange::backIndex() {
    std::lock_guard lock(mutex_);
    const int index = freeIndex();
    // Noted under the same lock as the search, so a buffer given back is either found here or
    // makes giveBack() see the flag and call the handler.
    starved_ = index < 0;
    return index;
}

GLsync VideoFrameExchange::takeReadFence(int index) {
    std::lock_guard lock(mutex_);
    GLsync fence = readFences_[index];
    // The fence now belongs to the caller; emptying the slot keeps it from being handed out or
    // deleted twice.
    readFences_[index] = nullptr;
    return fence;
}

void VideoFrameExchange::publish(int index, const Frame& frame) {
    std::lock_guard lock(mutex_);
    frames_[index] = frame;
    // Counts from 1, so serial 0 stays free to mean that there is no frame.
    frames_[index].serial = ++published_;
    front_ = index;
}

void VideoFrameExchange::clear() {
    std::unique_lock lock(mutex_);
    // Must come before the wait: with no front frame take() adds no new holds, so the counts can
    // only fall to zero.
    front_ = -1;
    givenBack_.wait(lock, [this] {
        for (const int holds : holds_) {
            if (holds != 0) {
                return false;
            }
        }
        return true;
    });
    for (Frame& frame : frames_) {
        frame = Frame{};
    }
}

void VideoFrameExchange::setTargetSize(QSize size) {
    std::lock_guard lock(mutex_);
    // Callers may set the size as often as they like; only a real change reaches the handler.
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

void VideoFrameExchange::noteBlur(QSize passSize, uint64_t serial) {
    std::lock_guard lock(noteMutex_);
    ++blurNote_.blurred;
    blurNote_.passSize = passSize;
    blurNote_.serial = serial;
}

VideoFrameExchange::BlurNote VideoFrameExchange::blurNote() const {
    std::lock_guard lock(noteMutex_);
    return blurNote_;
}

} // namespace quarl
