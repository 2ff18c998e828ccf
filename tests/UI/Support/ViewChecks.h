#pragma once
// ViewChecks: waiting on a view's state with the event loop running, and reading an item's place
// and visibility, for the view tests.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickItem>

#include "Support/WaitFor.h"
#include "UI/Support/ItemAim.h"

namespace quarl::testing {

// Whether an item shows: it and all its ancestors are visible.
inline bool shown(const QQuickItem* item) {
    return item && item->isVisible() && item->opacity() > 0;
}

// The item's rectangle in its window; empty, with a failure, for an item not found.
inline QRectF inWindow(const QQuickItem* item, const Where& where = Where::current()) {
    return sceneRectOf(item, where);
}

} // namespace quarl::testing
