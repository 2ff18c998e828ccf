#pragma once
// MotionCover: whether anything the user sees would lie over a motion window's rectangle.

#include <QRect>
#include <QRectF>

class QQuickItem;
class QWindow;

namespace quarl {

// A motion window shows a copy of what its main window draws up to the moving layer; anything
// drawn after that layer over the rectangle would be hidden by the child. These answer from the
// scene and the application's windows as they are now, whatever kind of layer it is.
struct MotionCover {
    // Whether an item painted after `scope` (and outside it) draws inside `sceneRect`: shown, not
    // fully transparent, with contents of its own, and not clipped away by an ancestor. Paint order
    // is the scene's: a parent before its children, siblings by z, then in the order they were added.
    static bool sceneCovers(const QQuickItem* scope, const QRectF& sceneRect);
    // Whether a shown top-level window of the application other than `main` (a dialog, a menu, a
    // tooltip, the settings window) meets `globalRect` on the screen.
    static bool windowCovers(const QWindow* main, const QRect& globalRect);
};

} // namespace quarl
