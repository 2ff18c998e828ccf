#pragma once
// The kit gallery window loaded for a test, with helpers to reach its items and grab its pixels.

#include "Support/MenuServicesFixture.h"
#include "UI/Support/ItemAim.h"
#include "UI/Support/ItemTree.h"

#include <QAccessible>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarl::testing {

// Loads a QML file of the gallery resources into a shown window; nothing when it fails to load.
inline QQuickWindow* loadGalleryWindow(QQmlApplicationEngine& engine, const QString& file,
                                       const QVariantMap& properties = {}) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    if (auto* player = properties.value(QStringLiteral("player")).value<PlayerController*>()) {
        giveMenuServices(engine, *player);
    }
    engine.setInitialProperties(properties);
    engine.load(QUrl(QStringLiteral("qrc:/kitgallery/") + file));
    if (engine.rootObjects().isEmpty()) {
        return nullptr;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().front());
    if (window && !QTest::qWaitForWindowExposed(window)) {
        return nullptr;
    }
    return window;
}

// A window made from QML text (importing the kit), shown and exposed; with the component's errors
// as a test failure, and nothing, when it is not.
inline std::unique_ptr<QQuickWindow> stageWindow(QQmlEngine& engine, const char* qml, const char* name) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/kitgallery/") + QString::fromUtf8(name)));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    if (!window) {
        ADD_FAILURE() << component.errorString().toStdString();
    } else if (!QTest::qWaitForWindowExposed(window.get())) {
        ADD_FAILURE() << "the window was not exposed";
        window.reset();
    }
    return window;
}

// The window's picture after it has drawn at least one more frame.
inline QImage drawnFrame(QQuickWindow* window) {
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    swapped.wait();
    return window->grabWindow();
}

inline QQuickItem* findItem(QQuickWindow* window, const char* name) {
    return findItemUnder(window->contentItem(), QString::fromUtf8(name));
}

// The item's centre in its window; `unaimed` (no window has it), with a failure, for an item not found.
inline QPoint centreOf(QQuickItem* item, const Where& where = Where::current()) {
    if (!aimable(item, where)) {
        return unaimed;
    }
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Moves the pointer onto a point until `hovering` says the item under it took the hover. Other
// windows opening over this one (tests run side by side on one display) can take the pointer's
// crossing away, so the move is repeated a few times.
template <typename Check> bool hoverOnto(QQuickWindow* window, QPoint at, Check hovering) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        QTest::mouseMove(window, at + QPoint(attempt % 2, 0));
        if (hovering()) {
            return true;
        }
    }
    return false;
}

inline QString accessibleName(QQuickItem* item) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(item);
    return face ? face->text(QAccessible::Name) : QString();
}

} // namespace quarl::testing
