#pragma once
// Finding an item of a window by its object name, for the self-test's checks.

#include <QQuickItem>
#include <QString>

namespace quarl::selftest {

// The first item of that object name at or under `from`, depth first. Walks the visual tree, so
// delegates and loaded items (which are not QObject children) are found too.
inline QQuickItem* itemNamed(QQuickItem* from, const QString& name) {
    if (!from) {
        return nullptr;
    }
    if (from->objectName() == name) {
        return from;
    }
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = itemNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace quarl::selftest
