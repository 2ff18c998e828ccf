// A frosted surface coming into view over the shared blurred copy (a card opening over the
// playing card): what it draws with is kept from before, and the copy's refresh waits for it.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char* stage = R"(
import QtQuick
import QtQuick.Window
import QuarlPlayer
Window {
    width: 400; height: 300; visible: true; color: "black"
    property int key: 0
    KitLook { id: stageLook; theme: "celadon" }
    Rectangle { id: field; anchors.fill: parent; color: Qt.rgba(0.2, 0.4, 0.6, 1) }
    FrostBackdrop { id: frost; objectName: "frost"; source: field; refreshKey: key; refreshRate: 1000 }
    Item {
        objectName: "holder"
        anchors.fill: parent
        visible: false
        QuarlSurface { x: 40; y: 40; width: 200; height: 120; look: stageLook; backdrop: frost; elevated: true }
    }
}
)";

bool layerEnabled(const QObject* item) {
    const QObject* layer = item->property("layer").value<QObject*>();
    return layer != nullptr && layer->property("enabled").toBool();
}

} // namespace

// Hidden, an elevated surface keeps its shadow layer (made anew on each showing, it was drawn
// again with the surface's texture in the frame the card first shows). Shown over a blurred copy
// that follows a moving source, the copy holds a refresh that falls due while the surface comes
// into view and makes it once that is over.
TEST(FrostAppear, ASurfaceComingIntoViewKeepsItsShadowLayerAndHoldsTheBlursRefresh) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(stage, QUrl(QStringLiteral("qrc:/motiontest/FrostStage.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QObject* frost = window->findChild<QObject*>(QStringLiteral("frost"));
    auto* holder = window->findChild<QQuickItem*>(QStringLiteral("holder"));
    auto* shadows = window->findChild<QQuickItem*>(QStringLiteral("surfaceShadows"));
    ASSERT_NE(frost, nullptr);
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(shadows, nullptr);

    EXPECT_TRUE(layerEnabled(shadows)) << "the hidden surface let its shadow layer go";

    // A first change refreshes at once; then the gap of one refresh (a millisecond) passes.
    window->setProperty("key", 1);
    const double first = frost->property("lastRefresh").toDouble();
    ASSERT_GT(first, 0);
    QTest::qWait(20);

    holder->setVisible(true);
    EXPECT_TRUE(layerEnabled(shadows));
    const double quietUntil = frost->property("quietUntil").toDouble();
    ASSERT_GT(quietUntil, first) << "the surface coming into view did not hold the refresh";
    window->setProperty("key", 2);
    EXPECT_EQ(frost->property("lastRefresh").toDouble(), first) << "the blur refreshed while the surface appeared";
    ASSERT_TRUE(QTest::qWaitFor([&] { return frost->property("lastRefresh").toDouble() != first; }, 10000))
        << "the held refresh was never made";
    EXPECT_GE(frost->property("lastRefresh").toDouble(), quietUntil);
}
