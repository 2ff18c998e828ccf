// MotionWindowGate: the open flag and the obstacles' shown rectangles.
#include "UI/Items/Motion/MotionWindowGate.h"

#include <algorithm>

namespace quarl {

MotionWindowGate::MotionWindowGate(QObject* parent) : QObject(parent) {}

void MotionWindowGate::setOpen(bool open) {
    if (open == open_) {
        return;
    }
    open_ = open;
    emit openChanged();
}

namespace {

QList<QQuickItem*> living(const QList<QPointer<QQuickItem>>& pointers) {
    QList<QQuickItem*> items;
    for (const auto& item : pointers) {
        if (item != nullptr) {
            items.append(item.data());
        }
    }
    return items;
}

QList<QPointer<QQuickItem>> pointers(const QList<QQuickItem*>& items) {
    return {items.begin(), items.end()};
}

} // namespace

QList<QQuickItem*> MotionWindowGate::obstacles() const {
    return living(obstacles_);
}

void MotionWindowGate::setObstacles(const QList<QQuickItem*>& obstacles) {
    obstacles_ = pointers(obstacles);
    emit obstaclesChanged();
}

QList<QQuickItem*> MotionWindowGate::layers() const {
    return living(layers_);
}

void MotionWindowGate::setLayers(const QList<QQuickItem*>& layers) {
    layers_ = pointers(layers);
    emit layersChanged();
}

namespace {

// Whether `item`, shown, or one of its shown descendants down to `depth` levels covers part of
// `sceneRect` (a button's frosted capsule or a strip standing over a bar reach past the bar's box).
bool covers(const QQuickItem* item, const QRectF& sceneRect, int depth, bool self) {
    if (!item->isVisible() || item->opacity() <= 0) {
        return false;
    }
    if (self && item->mapRectToScene(item->boundingRect()).intersects(sceneRect)) {
        return true;
    }
    if (depth == 0) {
        return false;
    }
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(),
                       [&](const QQuickItem* child) { return covers(child, sceneRect, depth - 1, true); });
}

} // namespace

bool MotionWindowGate::obstructs(const QRectF& sceneRect) const {
    const auto blocks = [&](const QList<QPointer<QQuickItem>>& items, bool self) {
        return std::any_of(items.begin(), items.end(), [&](const QPointer<QQuickItem>& item) {
            return item != nullptr && covers(item, sceneRect, 3, self);
        });
    };
    return blocks(obstacles_, true) || blocks(layers_, false);
}

} // namespace quarl
