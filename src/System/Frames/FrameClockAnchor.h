#pragma once
// An invisible item that ties the frame clock to the main window.

#include <QMetaObject>
#include <QQuickItem>

namespace quarl {

class FrameClock;

// An invisible item for the main window's root view: when it joins a window it attaches the shared
// frame clock to the rate of that window's screen, and again whenever the window moves to another screen.
// It takes no space and no input.
class FrameClockAnchor : public QQuickItem {
    Q_OBJECT
public:
    explicit FrameClockAnchor(QQuickItem* parent = nullptr);
    // An anchor for another clock than the shared one.
    FrameClockAnchor(FrameClock& clock, QQuickItem* parent = nullptr);

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void attachTo(QQuickWindow* window);

    FrameClock& clock_;
    QMetaObject::Connection screenConnection_;
};

} // namespace quarl
