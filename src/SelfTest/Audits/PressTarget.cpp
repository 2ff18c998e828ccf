/*
 * Finds the item that a left press at a scene point lands on, and tells what that item is called
 * and where it sits. pressTarget passes a non-null root to reach, which descends depth first
 * through the order given by topmostFirst and stops at the first hit; an item offers itself after
 * its children have declined. The other two helpers work on one item: one climbs its parents, the
 * other trims its class name.
 */
#include "SelfTest/Audits/PressTarget.h"

#include <QQuickItem>

#include <algorithm>
#include <string>
#include <vector>

namespace quarl::selftest {

namespace {

// Children from the topmost down: by z, and among equal z the later child above the earlier.
std::vector<QQuickItem*> topmostFirst(const QQuickItem* item) {
    std::vector<QQuickItem*> children;
    const QList<QQuickItem*> list = item->childItems();
    children.assign(list.begin(), list.end());
    // Stability keeps equal z in child order, so the reversal puts the later child first: A, B, C
    // with z 0, 1, 0 sort to A, C, B and end as B, C, A.
    std::stable_sort(children.begin(), children.end(),
                     [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    std::reverse(children.begin(), children.end());
    return children;
}

QQuickItem* reach(QQuickItem* item, QPointF scenePoint) {
    if (!item->isVisible() || !item->isEnabled()) {
        return nullptr;
    }
    const QPointF local = item->mapFromScene(scenePoint);
    // A clipping item rejects the point for its whole subtree. Without clipping the children are
    // still tried, since they may reach beyond their parent's bounds.
    if (item->clip() && !item->contains(local)) {
        return nullptr;
    }
    for (QQuickItem* child : topmostFirst(item)) {
        if (QQuickItem* hit = reach(child, scenePoint)) {
            return hit;
        }
    }
    // A MouseArea's own "enabled" off lets a press through to what lies below, as a disabled item.
    if ((item->acceptedMouseButtons() & Qt::LeftButton) && item->property("enabled").toBool() && item->contains(local)) {
        return item;
    }
    return nullptr;
}

} // namespace

QQuickItem* pressTarget(QQuickItem* root, QPointF scenePoint) {
    return root ? reach(root, scenePoint) : nullptr;
}

bool insideNamed(const QQuickItem* item, const QString& name) {
    for (; item; item = item->parentItem()) {
        if (item->objectName() == name) {
            return true;
        }
    }
    return false;
}

std::string itemTypeName(const QQuickItem* item) {
    if (!item) {
        return "无";
    }
    std::string name = item->metaObject()->className();
    for (const char* mark : {"_QMLTYPE_", "_QML_"}) {
        if (const size_t at = name.find(mark); at != std::string::npos) {
            name = name.substr(0, at);
        }
    }
    return name;
}

} // namespace quarl::selftest
