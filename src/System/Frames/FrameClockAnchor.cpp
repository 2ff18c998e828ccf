// The item that attaches the frame clock to its window's screen rate.
#include "System/Frames/FrameClockAnchor.h"

#include "System/Frames/FrameClock.h"

#include <QQuickWindow>

namespace quarl {

FrameClockAnchor::FrameClockAnchor(QQuickItem* parent) : FrameClockAnchor(FrameClock::shared(), parent) {}

FrameClockAnchor::FrameClockAnchor(FrameClock& clock, QQuickItem* parent)
    : QQuickItem(parent), clock_(clock) {
    setFlag(ItemHasContents, false);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setEnabled(false);
    // Made with a parent that is already in a window: the scene change came before this item's own
    // handling existed.
    if (QQuickWindow* w = window()) {
        attachTo(w);
    }
}

void FrameClockAnchor::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange || !value.window) {
        return; // leaving a window changes nothing
    }
    attachTo(value.window);
}

void FrameClockAnchor::attachTo(QQuickWindow* window) {
    clock_.attach(window);
    QObject::disconnect(screenConnection_);
    screenConnection_ =
        connect(window, &QWindow::screenChanged, this, [this, window] { clock_.attach(window); });
}

} // namespace quarl
