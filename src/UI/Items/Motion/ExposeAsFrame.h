#pragma once
// ExposeAsFrame: an Expose of a window already on the screen asks for an ordinary frame.

#include <QObject>
#include <QSize>

class QQuickWindow;

namespace quarl {

// When the motion's child window hides, the X server sends its parent an Expose for the rectangle
// it uncovers. Qt Quick's threaded render loop answers every Expose with a frame during which the
// application's thread waits until the frame is on the screen: with the frame under way first,
// two frames long (50 ms on the software renderer), a hitch of every animation at the moment a
// card or a panel covers the motion. Qt Quick redraws the whole window on any frame, so for a
// window that was exposed and stays exposed, at the same size, an ordinary frame request paints the
// uncovered part just as soon, without the wait. The Expose that first shows the window, shows it
// again after it was hidden or minimised, or follows a change of its size goes to Qt as before.
class ExposeAsFrame : public QObject {
public:
    // Installs the filter on the window once; later calls for the same window do nothing.
    static void watch(QQuickWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ExposeAsFrame(QQuickWindow* window);

    bool exposed_ = false;
    QSize size_;
};

} // namespace quarl
