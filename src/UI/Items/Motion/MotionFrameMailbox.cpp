// MotionFrameMailbox: the newest frame, under a lock, with a queued wake for its receiver.
#include "UI/Items/Motion/MotionFrameMailbox.h"

#include <utility>

#include <QMetaObject>

namespace quarl {

void MotionFrameMailbox::setReceiver(QObject* receiver, std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    receiver_ = receiver;
    wake_ = std::move(wake);
}

void MotionFrameMailbox::clearReceiver() {
    std::lock_guard lock(mutex_);
    receiver_ = nullptr;
    wake_ = nullptr;
}

void MotionFrameMailbox::post(MotionFrame frame) {
    std::lock_guard lock(mutex_);
    const bool waiting = frame_.has_value();
    frame_ = std::move(frame);
    // One wake per batch: a frame still waiting has its wake queued already.
    if (receiver_ != nullptr && !waiting) {
        QMetaObject::invokeMethod(receiver_, wake_, Qt::QueuedConnection);
    }
}

std::optional<MotionFrame> MotionFrameMailbox::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(frame_, std::nullopt);
}

} // namespace quarl
