#pragma once

// The window's one drop target for files: accepts drags that carry local files and hands them on.

#include <QList>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QMimeData;

namespace quarl {

// Drags without a local file are refused (and never count as hovering); remote URLs in a drag are
// left out, the local files (folders included) are kept in the drag's order.
class FileDropArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // Whether a drag with files is over the area now.
    Q_PROPERTY(bool hovering READ hovering NOTIFY hoveringChanged)

public:
    explicit FileDropArea(QQuickItem* parent = nullptr);

    bool hovering() const { return hovering_; }

    // The local file URLs a drag carries (folders included), in order; empty when there are none.
    static QList<QUrl> fileURLs(const QMimeData* mime);

signals:
    void hoveringChanged();
    // The dropped local file URLs, in the drag's order.
    void dropped(const QList<QUrl>& urls);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setHovering(bool hovering);

    bool hovering_ = false;
};

} // namespace quarl
