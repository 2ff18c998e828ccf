#pragma once
// RootStage: the main window's root view over a harness controller, with helpers to find its items
// and wait on its state.

#include "UI/Support/ItemTree.h"
#include "Player/PlayerController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace quarl::testing {

struct RootStage {
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;

    explicit RootStage(PlayerController& player) {
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&player)}});
        engine.load(QUrl(QStringLiteral("qrc:/QuarlPlayer/qml/Root/Main.qml")));
        if (!engine.rootObjects().isEmpty()) {
            window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        }
        if (window && !QTest::qWaitForWindowExposed(window)) {
            window = nullptr;
        }
    }
    // The item of that name in the window's item tree (delegates and loaded items included).
    QQuickItem* item(const char* name) const {
        return find(window->contentItem(), QString::fromLatin1(name));
    }
    static QQuickItem* find(QQuickItem* from, const QString& name) {
        return quarl::testing::findItemUnder(from, name);
    }
    QObject* root() const { return window->findChild<QObject*>(QStringLiteral("rootView")); }
    void resize(int w, int h) {
        window->setMinimumSize(QSize(0, 0));
        window->resize(w, h);
    }
    // The colour at a point of the window, in points.
    QColor pixel(QPointF p) const {
        return window->grabWindow().pixelColor((p * window->effectiveDevicePixelRatio()).toPoint());
    }
};

// Whether an item shows: it and all its ancestors are visible.
inline bool shown(const QQuickItem* item) {
    return item && item->isVisible() && item->opacity() > 0;
}

inline QRectF inWindow(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Runs the event loop until `done` holds; the limit only ends a test that hangs.
template <typename Done> bool waitFor(Done done, int limitMs = 60000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace quarl::testing
