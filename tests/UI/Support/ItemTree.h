#pragma once
// Finding an item of a window's item tree by its object name, for the view tests.

#include <QQuickItem>
#include <QString>

namespace quarl::testing {

// The first item of that object name at or under `from`, depth first. Walks the visual tree, so
// delegates and loaded items (which are not QObject children) are found too.
inline QQuickItem* findItemUnder(QQuickItem* from, const QString& name) {
    if (from->objectName() == name) {
        return from;
    }
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = findItemUnder(child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace quarl::testing
