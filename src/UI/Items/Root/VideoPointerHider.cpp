// VideoPointerHider: hides the mouse pointer when the chrome over a playing video hides, until the
// mouse next moves.
#include "UI/Items/Root/VideoPointerHider.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>

namespace quarl {

// Hides the pointer with an application-wide override cursor and watches the application's events
// to bring it back. Turning `hide` on pushes the cursor and installs the filter; the first mouse
// move, or destruction, undoes both.
VideoPointerHider::VideoPointerHider(QObject* parent) : QObject(parent) {}

VideoPointerHider::~VideoPointerHider() { showPointer(); }

void VideoPointerHider::setHide(bool hide) {
    if (hide_ == hide) {
        return;
    }
    hide_ = hide;
    emit hideChanged();
    // Override cursors stack, so the `pointerHidden_` test keeps one push to one restore, even
    // when `hide` goes off and on with no movement between.
    if (hide_ && !pointerHidden_ && qApp) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        qApp->installEventFilter(this);
        pointerHidden_ = true;
        emit pointerHiddenChanged();
    }
}

bool VideoPointerHider::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        showPointer();
    }
    // The move is only observed, so its target still receives it.
    return QObject::eventFilter(watched, event);
}

void VideoPointerHider::showPointer() {
    if (!pointerHidden_) {
        return;
    }
    pointerHidden_ = false;
    if (qApp) {
        qApp->removeEventFilter(this);
        QGuiApplication::restoreOverrideCursor();
    }
    emit pointerHiddenChanged();
}

} // namespace quarl
