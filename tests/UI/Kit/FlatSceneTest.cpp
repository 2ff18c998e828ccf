// The main window's scene on OpenGL: drawn without a depth buffer from its first frame.
#include "UI/Support/RootStage.h"
#include "Support/ControllerHarness.h"

#include <QQuickGraphicsConfiguration>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

QRectF inWindow(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

// The main window's scene is drawn without a depth buffer (back to front): set before its scene
// graph started, so it holds from the first frame, and the window still shows its layers in order
// (the play bar's dark capsule over the light ambient field).
TEST(FlatScene, TheMainWindowDrawsItsSceneWithoutADepthBuffer) {
    Harness h;
    PlayerController& player = h.make();
    RootStage w(player);
    ASSERT_NE(w.window, nullptr);
    w.resize(1540, 660);
    QTest::qWait(50);
    EXPECT_FALSE(w.window->graphicsConfiguration().isDepthBufferEnabledFor2D());
    QQuickItem* flat = w.item("flatScene");
    ASSERT_NE(flat, nullptr);
    EXPECT_TRUE(flat->property("flat").toBool());
    QQuickItem* bar = w.item("playBarFrame");
    ASSERT_NE(bar, nullptr);
    const QRectF place = inWindow(bar);
    const QColor capsule = w.pixel(QPointF(place.center().x(), place.bottom() - 4));
    const QColor field = w.pixel(QPointF(place.center().x(), place.top() - 60));
    EXPECT_LT(capsule.lightness() + 60, field.lightness())
        << "capsule " << capsule.name().toStdString() << " over field " << field.name().toStdString();
}

