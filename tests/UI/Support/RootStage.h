#pragma once
// RootStage: the main window's root view over a harness controller, with helpers to find its items
// and read its pixels (waiting on its state: ViewChecks.h).

#include "Support/MenuServicesFixture.h"
#include "UI/Support/ItemTree.h"
#include "UI/Support/ViewChecks.h"
#include "Player/PlayerController.h"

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
        quarl::testing::giveMenuServices(engine, player);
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

} // namespace quarl::testing
