// The ambient background rendered with OpenGL: the theme's field with its blobs, the white base of
// the white theme, pure black in midnight, and the cross-fade to a new palette.
#include "KitGallery.h"

#include "PlayerCore/ViewMath/Kit/AmbientField.h"
#include "UI/Items/Kit/KitImageProvider.h"
#include "UI/Items/Kit/KitLook.h"

#include <QQmlComponent>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

const char* kStage = R"(
import QtQuick
import QtQuick.Window
import QuarlPlayer
Window {
    width: 640; height: 360; visible: true; color: "#FF00FF"
    property alias look: stageLook
    property alias background: ambient
    KitLook { id: stageLook; theme: "celadon" }
    AmbientBackground { id: ambient; anchors.fill: parent; look: stageLook; drifting: false }
}
)";

class AmbientBackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(kStage, QUrl(QStringLiteral("qrc:/kitgallery/AmbientStage.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_NE(window, nullptr) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        look = window->property("look").value<KitLook*>();
        background = window->property("background").value<QQuickItem*>();
        ASSERT_NE(look, nullptr);
        ASSERT_NE(background, nullptr);
        first = findItem(window.get(), "ambientFirst");
        second = findItem(window.get(), "ambientSecond");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
    }

    // Waits until the layer that is fading out has gone.
    void waitForFade(QQuickItem* leaving) {
        while (leaving->isVisible()) {
            QSignalSpy gone(leaving, &QQuickItem::visibleChanged);
            ASSERT_TRUE(gone.wait());
        }
    }

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    KitLook* look = nullptr;
    QQuickItem* background = nullptr;
    QQuickItem* first = nullptr;
    QQuickItem* second = nullptr;
};

} // namespace

TEST_F(AmbientBackgroundTest, ThemeFieldThenCrossFadeToPureBlack) {
    QImage frame = drawnFrame(window.get());
    const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    // The celadon field: teal-led, nowhere the window's magenta, nowhere plain black.
    EXPECT_GT(centre.green(), centre.red()) << centre.name().toStdString();
    EXPECT_NE(frame.pixelColor(3, 3).rgb(), qRgb(255, 0, 255));
    EXPECT_NE(frame.pixelColor(3, 3).rgb(), qRgb(0, 0, 0));
    EXPECT_EQ(first->opacity(), 1);
    EXPECT_FALSE(second->isVisible());

    // A new palette key: the second layer takes it and fades in over the first.
    look->setTheme("midnight");
    EXPECT_EQ(background->property("front").toInt(), 1);
    EXPECT_TRUE(second->property("plainBlack").toBool());
    EXPECT_FALSE(first->property("plainBlack").toBool()); // the old layer keeps its palette while it fades
    EXPECT_TRUE(first->isVisible());
    waitForFade(first);
    frame = drawnFrame(window.get());
    for (const QPoint p : {QPoint(1, 1), QPoint(320, 180), QPoint(638, 358), QPoint(100, 300)}) {
        EXPECT_EQ(frame.pixelColor(p * window->effectiveDevicePixelRatio()).rgb(), qRgb(0, 0, 0))
            << p.x() << "," << p.y();
    }
}

TEST_F(AmbientBackgroundTest, WhiteThemeIsLightAndTheSameKeyKeepsItsLayer) {
    look->setTheme("white");
    waitForFade(first);
    const QImage frame = drawnFrame(window.get());
    const QColor centre = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    EXPECT_GT(centre.lightness(), 200) << centre.name().toStdString();
    EXPECT_TRUE(second->property("light").toBool());
    // Handing the same look again changes nothing.
    const int front = background->property("front").toInt();
    look->setTheme("white");
    EXPECT_EQ(background->property("front").toInt(), front);
    // Following the cover: a new cover palette is a new key, so the field fades again.
    look->setTheme("followCover");
    const int coverFront = background->property("front").toInt();
    EXPECT_NE(coverFront, front);
    look->setCoverPalette({QColor(0x30, 0x10, 0x10), QColor(0x80, 0x20, 0x20), QColor(0xC0, 0x60, 0x40),
                           QColor(0xF0, 0xE0, 0xD0), QColor(0xFF, 0x80, 0x40)});
    EXPECT_NE(background->property("front").toInt(), coverFront);
}

TEST_F(AmbientBackgroundTest, TheWindowIsDrawnOnlyWhenTheDriftShowsAMove) {
    drawnFrame(window.get());
    int swaps = 0;
    QObject counting; // the counting ends with this scope: the window outlives the counter
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, &counting, [&] { ++swaps; });
    // Still: nothing changes, nothing is drawn.
    QTest::qWait(500);
    EXPECT_EQ(swaps, 0);

    // Drifting: a step comes only once a blob has moved by the drift step, and each step is drawn
    // at most once.
    QQuickItem* field = findItem(window.get(), "ambientField");
    ASSERT_NE(field, nullptr);
    const double step = background->property("driftStep").toDouble() / window->effectiveDevicePixelRatio();
    ASSERT_GT(step, 0);
    double last = background->property("time").toDouble();
    const int steps = 4;
    swaps = 0;
    // Every step taken, also those a busy machine delivers back to back between two waits below.
    QSignalSpy taken(background, SIGNAL(timeChanged()));
    background->setProperty("drifting", true);
    for (int i = 0; i < steps; ++i) {
        QSignalSpy moved(background, SIGNAL(timeChanged()));
        ASSERT_TRUE(moved.wait(5000));
        const double now = background->property("time").toDouble();
        double largest = 0;
        QMetaObject::invokeMethod(field, "largestMove", Q_RETURN_ARG(double, largest), Q_ARG(double, last),
                                  Q_ARG(double, now));
        EXPECT_GE(largest, step - 1e-9) << "step " << i;
        last = now;
    }
    background->setProperty("drifting", false);
    while (swaps == 0) {
        QSignalSpy drawn(window.get(), &QQuickWindow::frameSwapped);
        ASSERT_TRUE(drawn.wait(5000));
    }
    QTest::qWait(200);
    EXPECT_LE(swaps, static_cast<int>(taken.count()) + 1);
}

// The field draws its grain in its own pass: each pixel is the field's colour with the grain tile's
// texel (2x + 1, 2y + 1) laid over it at the grain's strength, as a separate grain image over the
// field would give. Painting its primary colour the field covers what lies beneath; over a picture
// (no primary) what lies beneath shows through.
TEST(AmbientFieldGrain, TheGrainLiesOverTheFieldInOnePassAndThePrimaryCoversWhatIsBeneath) {
    const char* stage = R"(
import QtQuick
import QtQuick.Window
import QuarlPlayer
Window {
    width: 320; height: 200; visible: true; color: "#FF0000"
    property alias field: field
    AmbientField {
        id: field
        anchors.fill: parent
        primary: "#204060"; secondary: "#204060"; tertiary: "#204060"; accent: "#204060"
        grainOpacity: 0
    }
}
)";
    QQmlEngine engine;
    const std::unique_ptr<QQuickWindow> window = stageWindow(engine, stage, "FieldStage.qml");
    ASSERT_NE(window, nullptr);
    auto* field = window->property("field").value<QQuickItem*>();
    ASSERT_NE(field, nullptr);

    const QImage plain = drawnFrame(window.get()).convertToFormat(QImage::Format_ARGB32);
    // No red from the window beneath: the field is opaque.
    for (const QPoint p : {QPoint(5, 5), QPoint(160, 100), QPoint(314, 194)}) {
        EXPECT_LE(qRed(plain.pixel(p)), 0x30) << p.x() << "," << p.y();
    }

    const double strength = 0.3; // strong enough to read every texel's effect
    field->setProperty("grainOpacity", strength);
    const QImage grained = drawnFrame(window.get()).convertToFormat(QImage::Format_ARGB32);
    const QImage tile = KitImageProvider::grainImage();
    int off = 0;
    int changed = 0;
    for (int y = 0; y < 200; y += 7) {
        for (int x = 0; x < 320; x += 5) {
            const QRgb g = tile.pixel((2 * x + 1) % tile.width(), (2 * y + 1) % tile.height());
            const QRgb f = plain.pixel(x, y);
            const auto expect = [&](int grain, int base) {
                return grain * strength + base * (1 - strength * qAlpha(g) / 255.0);
            };
            const QRgb got = grained.pixel(x, y);
            const bool near = std::abs(qRed(got) - expect(qRed(g), qRed(f))) <= 2 &&
                              std::abs(qGreen(got) - expect(qGreen(g), qGreen(f))) <= 2 &&
                              std::abs(qBlue(got) - expect(qBlue(g), qBlue(f))) <= 2;
            off += near ? 0 : 1;
            changed += got != f ? 1 : 0;
        }
    }
    EXPECT_EQ(off, 0) << "pixels that are not the field with its grain texel over it";
    EXPECT_GT(changed, 100) << "the grain shows";

    // Over a picture the field is translucent where its blobs are not: the red beneath shows.
    field->setProperty("grainOpacity", 0);
    field->setProperty("paintsPrimary", false);
    const QImage over = drawnFrame(window.get()).convertToFormat(QImage::Format_ARGB32);
    EXPECT_GT(qRed(over.pixel(5, 5)), 0x60);
}

// Drawn in one pass from its colours at grid points, the field is the field's own maths to within
// two colour levels almost everywhere (a little more only at the blobs' centres and the bends of
// their fall-off, which blending between grid points rounds), across blobs, shade and vignette
// (no grain, so every pixel shows the field alone), with strong colours and a height that is no
// multiple of the grid.
TEST(AmbientFieldGrain, EveryPixelIsTheFieldsMaths) {
    const char* stage = R"(
import QtQuick
import QtQuick.Window
import QuarlPlayer
Window {
    width: 700; height: 331; visible: true; color: "#FF0000"
    property alias field: field
    AmbientField {
        id: field
        anchors.fill: parent
        primary: "#1A2A44"; secondary: "#E05A8A"; tertiary: "#40C0B0"; accent: "#F0C040"
        grainOpacity: 0
        time: 7.5
    }
}
)";
    QQmlEngine engine;
    const std::unique_ptr<QQuickWindow> window = stageWindow(engine, stage, "FieldMathsStage.qml");
    ASSERT_NE(window, nullptr);
    const QImage frame = drawnFrame(window.get()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(frame.size(), QSize(700, 331));

    const auto rgb = [](const char* name) {
        const QColor c(QString::fromLatin1(name));
        return AmbientField::Rgb{c.redF(), c.greenF(), c.blueF()};
    };
    AmbientField::Field field;
    field.width = 700;
    field.height = 331;
    field.primary = rgb("#1A2A44");
    field.blobs = {rgb("#E05A8A"), rgb("#40C0B0"), rgb("#F0C040")};
    field.time = 7.5;
    const AmbientField::Placement placement = AmbientField::place(field);
    int off = 0;
    int worst = 0;
    int spread = 0; // how far apart the field's colours lie, so the check is not of a flat fill
    int lowest = 255;
    int highest = 0;
    for (int y = 0; y < 331; y += 3) {
        for (int x = 0; x < 700; x += 3) {
            const AmbientField::Rgba want = AmbientField::colourAt(field, placement, {x + 0.5, y + 0.5});
            const QRgb got = frame.pixel(x, y);
            const int d = std::max({std::abs(qRed(got) - int(std::lround(want.r * 255))),
                                    std::abs(qGreen(got) - int(std::lround(want.g * 255))),
                                    std::abs(qBlue(got) - int(std::lround(want.b * 255)))});
            worst = std::max(worst, d);
            off += d > 2 ? 1 : 0;
            lowest = std::min(lowest, qRed(got));
            highest = std::max(highest, qRed(got));
        }
    }
    spread = highest - lowest;
    const int samples = 234 * 111;
    EXPECT_LT(off, samples / 50) << "samples more than two levels from the maths, of " << samples;
    EXPECT_LE(worst, 8);
    EXPECT_GT(spread, 60) << "the blobs show";
}
