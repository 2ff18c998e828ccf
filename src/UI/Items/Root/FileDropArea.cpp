// Accepting file drags and handing their local files on, in order.
#include "UI/Items/Root/FileDropArea.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace quarl {

// Takes file drags over the area and passes their local files on through a signal. The enter
// handler decides: it filters the drag's URLs, refuses a drag that leaves none, and otherwise
// starts hovering. A drop filters the URLs again for the list it emits, and hovering ends on leave
// or drop.
FileDropArea::FileDropArea(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemAcceptsDrops, true);
}

QList<QUrl> FileDropArea::fileURLs(const QMimeData* mime) {
    QList<QUrl> files;
    if (mime == nullptr || !mime->hasUrls()) {
        return files;
    }
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) {
            files.push_back(url);
        }
    }
    return files;
}

void FileDropArea::setHovering(bool hovering) {
    if (hovering_ != hovering) {
        hovering_ = hovering;
        emit hoveringChanged();
    }
}

void FileDropArea::dragEnterEvent(QDragEnterEvent* event) {
    if (fileURLs(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    setHovering(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// Needs no filter of its own: Qt sends moves only to an item that accepted the enter.
void FileDropArea::dragMoveEvent(QDragMoveEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void FileDropArea::dragLeaveEvent(QDragLeaveEvent*) {
    setHovering(false);
}

void FileDropArea::dropEvent(QDropEvent* event) {
    const QList<QUrl> files = fileURLs(event->mimeData());
    // Cleared before either exit, because no leave event follows a drop.
    setHovering(false);
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    emit dropped(files);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace quarl
