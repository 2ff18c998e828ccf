// A frosted surface drawn straight into the window while an ancestor fades it: the same picture as
// the surface faded as one (its shadow and fill drawn together first).
#include "KitGallery.h"

#include <QQmlEngine>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

using namespace quarl::testing;

namespace {

// The surface at half opacity over a still background; `grouped` draws the faded item into a layer
// of its own first, so that the shadow and the fill fade together.
const char* kFadeStage = R"(
import QtQuick
import QtQuick.Window
import QuarlPlayer
Window {
    id: stage
    width: 360; height: 260; visible: true; color: "black"
    property bool grouped: false
    property alias copy: copy
    KitLook { id: stageLook; theme: "white" }
    AmbientBackground { id: ambient; anchors.fill: parent; look: stageLook; drifting: false }
    FrostBackdrop { id: copy; source: ambient; refreshKey: ambient.revision }
    Item {
        anchors.fill: parent
        opacity: 0.5
        layer.enabled: stage.grouped
        QuarlSurface { x: 60; y: 50; width: 240; height: 160; look: stageLook; backdrop: copy; elevated: true }
    }
}
)";

} // namespace

// Over a copy worked out from a still field the surface draws without a layer of its own. Faded by
// its parent, no shadow shows through its opaque fill: inside it (a few points in from its rounded
// edge) each pixel is the one of the surface faded as a whole, to within a level or two.
TEST(FrostSurfaceFade, AFadedSurfaceDrawnStraightShowsNoShadowThroughItsFill) {
    QQmlEngine engine;
    const std::unique_ptr<QQuickWindow> straight = stageWindow(engine, kFadeStage, "FadeStage.qml");
    const std::unique_ptr<QQuickWindow> grouped = stageWindow(engine, kFadeStage, "FadeStage.qml");
    ASSERT_TRUE(straight && grouped);
    grouped->setProperty("grouped", true);
    auto* copy = straight->property("copy").value<QObject*>();
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return copy->property("surfacesDirect").toBool(); }, 10000))
        << "the surface over a still field kept its layer";

    const QImage a = drawnFrame(straight.get()).convertToFormat(QImage::Format_RGB32);
    const QImage b = drawnFrame(grouped.get()).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(a.size(), b.size());
    const double ratio = straight->effectiveDevicePixelRatio();
    int worst = 0;
    QPoint where;
    for (int y = int(50 * ratio) + 16; y < int(210 * ratio) - 16; ++y) {
        for (int x = int(60 * ratio) + 16; x < int(300 * ratio) - 16; ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q))});
            if (most > worst) {
                worst = most;
                where = QPoint(x, y);
            }
        }
    }
    EXPECT_LE(worst, 2) << "at " << where.x() << "," << where.y();
}
