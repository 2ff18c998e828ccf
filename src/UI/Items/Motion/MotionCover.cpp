// MotionCover: a walk of the scene after an item, and of the application's top-level windows.
#include "UI/Items/Motion/MotionCover.h"

#include <algorithm>
#include <optional>

#include <QGuiApplication>
#include <QQuickItem>
#include <QWindow>

namespace quarl {

namespace {

// The children in the order the scene draws them: by z, then in the order they were added.
QList<QQuickItem*> paintOrder(const QQuickItem* parent) {
    QList<QQuickItem*> children = parent->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    return children;
}

// Whether `item` or one of its descendants draws inside `sceneRect`, within `clip` (the clipping
// ancestors' rectangle, when one clips).
bool drawsInside(const QQuickItem* item, const QRectF& sceneRect, std::optional<QRectF> clip) {
    if (!item->isVisible() || item->opacity() <= 0) {
        return false;
    }
    // An item drawn through a layer is drawn by the layer's own item, a later sibling the size of
    // the item: its subtree reaches no further than that, however far its children's boxes do.
    if (item->isTextureProvider() && !item->flags().testFlag(QQuickItem::ItemHasContents)) {
        return false;
    }
    const QRectF box = item->mapRectToScene(item->boundingRect());
    const QRectF shown = clip ? box.intersected(*clip) : box;
    const bool meets = shown.intersects(sceneRect);
    if (meets && item->flags().testFlag(QQuickItem::ItemHasContents)) {
        return true;
    }
    if (item->clip()) {
        if (!meets) {
            return false;
        }
        clip = shown;
    }
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(),
                       [&](const QQuickItem* child) { return drawsInside(child, sceneRect, clip); });
}

// What the clipping items from `item` up leave of the scene to `item`'s children; nothing when none clips.
std::optional<QRectF> clipAbove(const QQuickItem* item) {
    std::optional<QRectF> clip;
    for (; item != nullptr; item = item->parentItem()) {
        if (item->clip()) {
            const QRectF box = item->mapRectToScene(item->boundingRect());
            clip = clip ? clip->intersected(box) : box;
        }
    }
    return clip;
}

} // namespace

bool MotionCover::sceneCovers(const QQuickItem* scope, const QRectF& sceneRect) {
    if (scope == nullptr || sceneRect.isEmpty()) {
        return false;
    }
    // Up from the scope, everything its ancestors draw after it: their later children's subtrees,
    // each level clipped by the ancestors above it that clip.
    for (const QQuickItem* item = scope; item->parentItem() != nullptr; item = item->parentItem()) {
        const QQuickItem* parent = item->parentItem();
        const QList<QQuickItem*> siblings = paintOrder(parent);
        const auto after = std::find(siblings.begin(), siblings.end(), item);
        if (after == siblings.end() || after + 1 == siblings.end()) {
            continue;
        }
        const std::optional<QRectF> clip = clipAbove(parent);
        if (std::any_of(after + 1, siblings.end(),
                        [&](const QQuickItem* later) { return drawsInside(later, sceneRect, clip); })) {
            return true;
        }
    }
    return false;
}

bool MotionCover::windowCovers(const QWindow* main, const QRect& globalRect) {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [&](const QWindow* window) {
        return window != main && window->isVisible() && window->type() != Qt::Desktop &&
               window->visibility() != QWindow::Minimized && window->frameGeometry().intersects(globalRect);
    });
}

} // namespace quarl
