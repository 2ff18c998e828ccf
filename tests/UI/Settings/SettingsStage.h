#pragma once
// The settings and shortcuts views' test stage: a controller over the shared fakes whose
// preferences live in a real preferences file, the views' windows and ways to reach their items.

#include "Support/MenuServicesFixture.h"
#include "Support/ControllerHarness.h"
#include "Support/WaitFor.h"
#include "UI/Support/ItemAim.h"
#include "Support/FileBackedPlayer.h"

#include "System/Prefs/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace quarl::testing {

// Loads a QML file into a shown window with the controller as its `player`; nothing when it
// fails to load or to show.
inline QQuickWindow* loadWindow(QQmlApplicationEngine& engine, const QUrl& url, PlayerController& player) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    quarl::testing::giveMenuServices(engine, player);
    engine.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&player)}});
    engine.load(url);
    if (engine.rootObjects().isEmpty()) {
        return nullptr;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().front());
    if (!window) {
        return nullptr;
    }
    window->show();
    return QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

// The name the shortcut overlay's tests call; it is the shared waitFor.
inline bool waitUntil(const std::function<bool()>& done) { return waitFor(done); }

// The window's picture after it has drawn at least one more frame.
inline QImage drawnFrame(QQuickWindow* window) {
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    swapped.wait();
    return window->grabWindow();
}

// Saves a picture under the folder named by SETTINGS_SHOT_DIR, when it is set.
inline void keepShot(const QImage& image, const QString& name) {
    const QByteArray dir = qgetenv("SETTINGS_SHOT_DIR");
    if (!dir.isEmpty()) {
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
    }
}

// The first item under `item` (itself included, depth first) that `matches`.
inline QQuickItem* findUnder(QQuickItem* item, const std::function<bool(QQuickItem*)>& matches) {
    if (!item) {
        return nullptr;
    }
    if (matches(item)) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findUnder(child, matches)) {
            return found;
        }
    }
    return nullptr;
}

// Every item under `item` with that object name, in tree order.
inline void collectNamed(QQuickItem* item, const QString& name, QList<QQuickItem*>& found) {
    if (item->objectName() == name) {
        found << item;
    }
    for (QQuickItem* child : item->childItems()) {
        collectNamed(child, name, found);
    }
}

// The item of that object name anywhere in the window, pop-ups included.
inline QQuickItem* named(QQuickWindow* window, const QString& name) {
    return findUnder(window->contentItem(), [&](QQuickItem* item) { return item->objectName() == name; });
}

// The item's centre in its window; `unaimed` (no window has it), with a failure, for an item not found.
inline QPoint centreOf(QQuickItem* item, const Where& where = Where::current()) {
    if (!aimable(item, where)) {
        return unaimed;
    }
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace quarl::testing
