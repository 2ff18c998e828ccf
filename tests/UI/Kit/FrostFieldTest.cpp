// The frosted copy of an ambient background worked out from the field: the same picture as the
// drawn background grabbed and blurred.
#include "KitGallery.h"

#include <QQmlEngine>

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

using namespace quarl::testing;

namespace {

// Two copies of one background: one over the background itself (worked out from its field), one
// over an item holding it (grabbed and blurred); each shown texel for pixel at the top left.
const char* kCompareStage = R"(
import QtQuick
import QtQuick.Window
import QuarlPlayer
Window {
    width: 640; height: 360; visible: true; color: "#FF00FF"
    property alias look: stageLook
    property alias background: ambient
    property alias computedCopy: computedCopy
    property alias grabbedCopy: grabbedCopy
    KitLook { id: stageLook; theme: "celadon" }
    Item {
        id: holder
        anchors.fill: parent
        AmbientBackground { id: ambient; anchors.fill: parent; look: stageLook; drifting: false }
    }
    FrostBackdrop { id: computedCopy; source: ambient; refreshKey: ambient.revision; refreshRate: 1000 }
    FrostBackdrop { id: grabbedCopy; source: holder; refreshKey: ambient.revision; refreshRate: 1000 }
    ShaderEffect { x: 0; y: 0; width: 160; height: 90; property variant source: computedCopy.texture }
    ShaderEffect { x: 0; y: 100; width: 160; height: 90; property variant source: grabbedCopy.texture }
}
)";

struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference compare(const QImage& frame) {
    Difference d;
    long total = 0;
    int count = 0;
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 160; ++x) {
            const QRgb a = frame.pixel(x, y);
            const QRgb b = frame.pixel(x, y + 100);
            const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                       std::abs(qBlue(a) - qBlue(b))});
            d.largest = std::max(d.largest, most);
            total += most;
            ++count;
        }
    }
    d.mean = double(total) / count;
    return d;
}

} // namespace

// Over the background alone the copy is worked out from the field; its picture is the grabbed and
// blurred one's to within a few colour levels everywhere, edges included, for a dark and a light
// palette, at another drift time and for plain black. Over anything else (here an item holding the background) the
// copy is still grabbed.
TEST(FrostField, TheWorkedOutCopyIsTheGrabbedAndBlurredOne) {
    QQmlEngine engine;
    const std::unique_ptr<QQuickWindow> window = stageWindow(engine, kCompareStage, "FrostFieldStage.qml");
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->effectiveDevicePixelRatio(), 1);
    auto* computedCopy = window->property("computedCopy").value<QObject*>();
    auto* grabbedCopy = window->property("grabbedCopy").value<QObject*>();
    auto* background = window->property("background").value<QQuickItem*>();
    auto* look = window->property("look").value<QObject*>();
    ASSERT_TRUE(computedCopy && grabbedCopy && background && look);
    EXPECT_TRUE(computedCopy->property("computed").toBool());
    EXPECT_FALSE(grabbedCopy->property("computed").toBool());

    struct Case {
        const char* theme;
        double time;
    };
    for (const Case c : {Case{"celadon", 0}, Case{"celadon", 9}, Case{"white", 4}, Case{"midnight", 2}}) {
        if (look->property("theme").toString() != QLatin1String(c.theme)) {
            look->setProperty("theme", QString::fromLatin1(c.theme));
            QQuickItem* leaving = findItem(window.get(), background->property("front").toInt() == 0 ? "ambientSecond" : "ambientFirst");
            ASSERT_NE(leaving, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !leaving->isVisible(); }, 10000));
        }
        background->setProperty("time", c.time);
        // The last change is shown once it has been still for a refresh's gap.
        QTest::qWait(20);
        drawnFrame(window.get());
        const QImage frame = drawnFrame(window.get()).convertToFormat(QImage::Format_RGB32);
        const Difference d = compare(frame);
        EXPECT_LE(d.largest, 4) << c.theme << " at " << c.time;
        EXPECT_LE(d.mean, 1.5) << c.theme << " at " << c.time;
        // The copy shows the field, not the window beneath.
        EXPECT_LT(qRed(frame.pixel(80, 45)) + qBlue(frame.pixel(80, 45)) - 2 * qGreen(frame.pixel(80, 45)), 200);
    }
}
