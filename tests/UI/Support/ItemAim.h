#pragma once
// ItemAim: input aimed at an item a test looked up. An item that was not found (null) fails the
// test at the caller's line and the input goes nowhere, instead of a dereference of null that ends
// the whole test program.

#include <QElapsedTimer>
#include <QPoint>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QTest>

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

// Waits until an item holds still in its window, so that input aimed at it lands on it: its place
// is the same over two frames the window swapped (a motion that moves it draws a frame per step), or
// the window swapped no frame while it was looked at three times (no motion runs). False when it
// never settled (a guard far beyond any motion, not a time budget).
inline bool waitStill(QQuickWindow* window, const QQuickItem* item) {
    int swaps = 0;
    QObject context;
    QObject::connect(window, &QQuickWindow::frameSwapped, &context, [&swaps] { ++swaps; });
    QRectF last = sceneRectOf(item, Where::current());
    int sameFrames = 0;
    int quietLooks = 0;
    QElapsedTimer waited;
    waited.start();
    const auto still = [&] {
        const int before = swaps;
        QTest::qWait(30);
        const QRectF now = sceneRectOf(item, Where::current());
        if (now != last) {
            last = now;
            sameFrames = 0;
            quietLooks = 0;
            return false;
        }
        if (swaps > before) {
            sameFrames += swaps - before;
            quietLooks = 0;
        } else {
            ++quietLooks;
        }
        return sameFrames >= 2 || quietLooks >= 3;
    };
    while (!still()) {
        if (waited.elapsed() > 30000) {
            return false;
        }
    }
    return true;
}

// Whether input may be aimed at `item` now: it was found and holds still. An item not found or one
// that never settles fails the test at `where`.
inline bool steadyTarget(QQuickWindow* window, const QQuickItem* item, const Where& where) {
    if (!aimable(item, where)) {
        return false;
    }
    if (!waitStill(window, item)) {
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << "the item \"" << item->objectName().toStdString() << "\" never held still";
        return false;
    }
    return true;
}

} // namespace quarl::testing
