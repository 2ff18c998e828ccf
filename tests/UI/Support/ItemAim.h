#pragma once
// ItemAim: input aimed at an item a test looked up. An item that was not found (null) fails the
// test at the caller's line and the input goes nowhere, instead of a dereference of null that ends
// the whole test program.

#include <QPoint>
#include <QQuickItem>
#include <QRectF>

#include <gtest/gtest.h>

#include <source_location>

namespace quarl::testing {

using Where = std::source_location;

// Where a helper aims when its item was not found: the input helpers send nothing there.
inline constexpr QPoint unaimed{-30000, -30000};

// Whether `item` can be aimed at; a null one adds a failure at `where`.
inline bool aimable(const QQuickItem* item, const Where& where) {
    if (item) {
        return true;
    }
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "input or a look aimed at an item that was not found";
    return false;
}

// The item's rectangle in its window's scene; empty (with a failure) for an item not found.
inline QRectF sceneRectOf(const QQuickItem* item, const Where& where) {
    if (!aimable(item, where)) {
        return {};
    }
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace quarl::testing
