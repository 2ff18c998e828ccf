// VideoSlot: publishes its rectangle, radius and flags to the host and follows its ancestors' moves.
#include "UI/Items/Stage/VideoSlot.h"

#include "UI/Items/Stage/VideoHost.h"

namespace quarl {

// Tells its host whenever its place or look may have changed. One signal, slotChanged, stands for
// its own geometry, radius and flags and for the moves of its ancestors, whose connections are
// kept in ancestorWatch_. The host listens to it from addSlot() to removeSlot() and maps the
// rectangle itself.
VideoSlot::VideoSlot(QQuickItem* parent) : QQuickItem(parent) {}

VideoSlot::~VideoSlot() {
    for (const auto& c : ancestorWatch_) {
        disconnect(c);
    }
    if (host_) {
        host_->removeSlot(this);
    }
}

void VideoSlot::setHost(VideoHost* host) {
    if (host_ == host) {
        return;
    }
    if (host_) {
        // The old host is left before the new one is joined, so two hosts never both place the
        // surface by this slot.
        host_->removeSlot(this);
    }
    host_ = host;
    if (host_) {
        host_->addSlot(this);
    }
    watchAncestors();
    emit hostChanged();
}

void VideoSlot::setRadius(qreal radius) {
    if (radius_ != radius) {
        radius_ = radius;
        emit slotChanged();
    }
}

void VideoSlot::setMini(bool mini) {
    if (mini_ != mini) {
        mini_ = mini;
        emit slotChanged();
    }
}

void VideoSlot::setFullScreen(bool fullScreen) {
    if (fullScreen_ != fullScreen) {
        fullScreen_ = fullScreen;
        emit slotChanged();
    }
}

void VideoSlot::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    emit slotChanged();
}

void VideoSlot::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    // A new parent or scene means another chain of ancestors to follow.
    if (change == ItemParentHasChanged || change == ItemSceneChange) {
        watchAncestors();
        emit slotChanged();
    }
}

void VideoSlot::watchAncestors() {
    // Without this, former ancestors would still trigger slotChanged, and those that remain would
    // trigger it twice per change.
    for (const auto& c : ancestorWatch_) {
        disconnect(c);
    }
    ancestorWatch_.clear();
    // Every ancestor up to the host's level: a move, resize or scale of any of them moves the slot.
    for (QQuickItem* item = parentItem(); item; item = item->parentItem()) {
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                            &QQuickItem::heightChanged, &QQuickItem::scaleChanged}) {
            ancestorWatch_.push_back(connect(item, signal, this, &VideoSlot::slotChanged));
        }
    }
}

} // namespace quarl
