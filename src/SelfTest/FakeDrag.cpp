// FakeDrag: the enter, move, drop and leave events of a file drag from outside.
#include "SelfTest/FakeDrag.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QWindow>

namespace quarl {

// Plays a file drag to a window as synchronous Qt events, so each answer can be read as soon as
// the event is sent. One flag remembers that the drag has entered: the first hover sets it, and a
// drop or leave clears it. The flag is not kept per window, so leave one window before hovering
// over another.
FakeDrag::FakeDrag(const std::vector<QUrl>& urls) : pb_(std::make_unique<QMimeData>()) {
    pb_->setUrls(QList<QUrl>(urls.begin(), urls.end()));
}

FakeDrag::~FakeDrag() = default;

bool FakeDrag::hover(QWindow* window, QPointF at) {
    if (!window) {
        return false;
    }
    if (!entered_) {
        QDragEnterEvent enter(at.toPoint(), sourceOperationMask(), pb_.get(), Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        entered_ = true;
    }
    QDragMoveEvent move(at.toPoint(), sourceOperationMask(), pb_.get(), Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    return move.isAccepted() && move.dropAction() == Qt::CopyAction;
}

bool FakeDrag::drop(QWindow* window, QPointF at) {
    if (!window) {
        return false;
    }
    // Puts enter and move before the drop even if the caller never hovered; a refused move does
    // not stop the drop.
    hover(window, at);
    QDropEvent dropped(at, sourceOperationMask(), pb_.get(), Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &dropped);
    entered_ = false;
    return dropped.isAccepted();
}

void FakeDrag::leave(QWindow* window) {
    if (!window || !entered_) {
        return;
    }
    QDragLeaveEvent left;
    QCoreApplication::sendEvent(window, &left);
    entered_ = false;
}

} // namespace quarl
