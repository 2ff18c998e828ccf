#pragma once
// FakeDrag: a drag of local files, as a file manager would start one, delivered to a window.

#include <QMimeData>
#include <QPointF>
#include <QUrl>

#include <memory>
#include <vector>

class QWindow;

namespace quarl {

// A synthetic drag that carries file URLs: it offers the copy action only, holds one valid item
// and comes from no source of this process. It is delivered to a window as Qt delivers a real
// drag from another application: entered, moved, then dropped or left.
class FakeDrag {
public:
    explicit FakeDrag(const std::vector<QUrl>& urls);
    FakeDrag() = delete;
    ~FakeDrag();

    const QMimeData& pb() const { return *pb_; }
    static constexpr Qt::DropActions sourceOperationMask() { return Qt::CopyAction; }
    static constexpr int numberOfValidItemsForDrop() { return 1; }
    static constexpr int draggingSequenceNumber() { return 1; }

    // Entered and moved to `at` (window coordinates); whether the window accepted it there.
    bool hover(QWindow* window, QPointF at);
    // Dropped at `at`; whether the window took the drop.
    bool drop(QWindow* window, QPointF at);
    // The drag left the window.
    void leave(QWindow* window);

private:
    std::unique_ptr<QMimeData> pb_;
    bool entered_ = false;
};

} // namespace quarl
