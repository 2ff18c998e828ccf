// The kit gallery rendered with OpenGL: the frosted surfaces let the background show through,
// the pure black theme stays pure black, and the controls answer the pointer.
#include "KitGallery.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>

#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

using namespace quarl::testing;

namespace {

// Pictures of the gallery for looking at, when a folder is named.
void keepShot(const QImage& image, const char* name) {
    const QByteArray dir = qgetenv("KIT_SHOT_DIR");
    if (!dir.isEmpty()) {
        image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromUtf8(name) + ".png"));
    }
}

QColor pixelAt(const QImage& image, QPoint p, qreal dpr) {
    return image.pixelColor(QPoint(int(p.x() * dpr), int(p.y() * dpr)));
}

class KitGalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = loadGalleryWindow(engine, QStringLiteral("KitGallery.qml"));
        ASSERT_NE(window, nullptr) << "the gallery needs an OpenGL display (run through ./test.sh)";
        dpr = window->effectiveDevicePixelRatio();
    }
    QQmlApplicationEngine engine;
    QQuickWindow* window = nullptr;
    qreal dpr = 1;
};

} // namespace

TEST_F(KitGalleryTest, SurfacesAreTranslucentOverAKnownBackground) {
    const QImage frame = drawnFrame(window);
    keepShot(frame, "gallery");
    for (const char* rowName : {"black", "white", "varel"}) {
        QQuickItem* row = findItem(window, (std::string("row-") + rowName).c_str());
        ASSERT_NE(row, nullptr) << rowName;
        const QPointF origin = row->mapToScene(QPointF(0, 0));
        // Regular over the red stripe (0 … 120) and floating over yellow (360 … 480) and red (480 … 600).
        const struct {
            double x;
            QColor stripe;
        } probes[] = {{50, QColor(0xE0, 0x20, 0x20)}, {420, QColor(0xE0, 0xC0, 0x20)}, {540, QColor(0xE0, 0x20, 0x20)}};
        for (const auto& probe : probes) {
            const QColor bare = pixelAt(frame, (origin + QPointF(probe.x, 2)).toPoint(), dpr);
            const QColor frosted = pixelAt(frame, (origin + QPointF(probe.x, 72)).toPoint(), dpr);
            EXPECT_EQ(bare.rgb(), probe.stripe.rgb()) << rowName << " at " << probe.x;
            // Not the bare stripe, not an opaque grey: the stripe's hue shows through the frost.
            const int change = std::abs(frosted.red() - bare.red()) + std::abs(frosted.green() - bare.green()) +
                               std::abs(frosted.blue() - bare.blue());
            EXPECT_GT(change, 24) << rowName << " at " << probe.x;
            EXPECT_GT(frosted.red() - frosted.blue(), 30) << rowName << " at " << probe.x << " "
                                                           << frosted.name().toStdString();
        }
        // Over green the frost is green-led.
        const QColor overGreen = pixelAt(frame, (origin + QPointF(12 + 170 + 14 + 30, 72)).toPoint(), dpr);
        EXPECT_GT(overGreen.green() - overGreen.red(), 20) << rowName << " " << overGreen.name().toStdString();
    }
}

TEST_F(KitGalleryTest, MidnightIsPureBlackAroundItsSurfaces) {
    const QImage frame = drawnFrame(window);
    QQuickItem* row = findItem(window, "row-midnight");
    ASSERT_NE(row, nullptr);
    const QPointF origin = row->mapToScene(QPointF(0, 0));
    // Points away from the surfaces and their faint white glow.
    for (QPointF p : {QPointF(1390, 10), QPointF(1390, 125), QPointF(1365, 70), QPointF(700, 3)}) {
        EXPECT_EQ(pixelAt(frame, (origin + p).toPoint(), dpr), QColor(Qt::black)) << p.x() << "," << p.y();
    }
    // Its surfaces are dark and never lighter than a soft grey.
    const QColor surface = pixelAt(frame, (origin + QPointF(60, 72)).toPoint(), dpr);
    EXPECT_LT(surface.lightness(), 60);
    EXPECT_GT(surface.lightness(), 5);
}

TEST_F(KitGalleryTest, SwitchesSayOnAndOffAndAskTheirOwnerOnRelease) {
    QQuickItem* on = findItem(window, "black-switchOn");
    QQuickItem* off = findItem(window, "black-switchOff");
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(accessibleName(on), "开");
    EXPECT_EQ(accessibleName(off), "关");

    QSignalSpy toggled(off, SIGNAL(toggled(bool)));
    const QPoint at = centreOf(off);
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    EXPECT_TRUE(off->property("pressing").toBool());
    EXPECT_EQ(toggled.count(), 0); // nothing until the release
    keepShot(drawnFrame(window), "switch-pressed");
    // Let go somewhere else: the release still asks for the opposite value, once.
    QTest::mouseMove(window, at + QPoint(80, 30));
    QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(80, 30));
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.front().front().toBool(), true);
    EXPECT_FALSE(off->property("pressing").toBool());
    EXPECT_EQ(accessibleName(off), "开"); // the gallery's owner passed the new value
}

TEST_F(KitGalleryTest, SurfacesGlintUnderThePointerAndLightUpWhenPressed) {
    QQuickItem* surface = findItem(window, "black-regular");
    QQuickItem* flat = findItem(window, "black-controls"); // not interactive, no pointer tracking
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(flat, nullptr);
    const QPoint inside = centreOf(surface);
    EXPECT_TRUE(hoverOnto(window, inside, [&] { return surface->property("glinting").toBool(); }));
    const QPointF glint = surface->property("glint").toPointF();
    EXPECT_NEAR(glint.x(), 0.5, 0.02);
    EXPECT_NEAR(glint.y(), 0.5, 0.02);
    keepShot(drawnFrame(window), "surface-hover");
    QTest::mousePress(window, Qt::LeftButton, {}, inside);
    EXPECT_TRUE(surface->property("pressed").toBool());
    keepShot(drawnFrame(window), "surface-pressed");
    // A release after dragging away still ends the press.
    QTest::mouseMove(window, inside + QPoint(400, 300));
    QTest::mouseRelease(window, Qt::LeftButton, {}, inside + QPoint(400, 300));
    EXPECT_FALSE(surface->property("pressed").toBool());
    EXPECT_FALSE(surface->property("glinting").toBool());

    const QPoint onFlat = flat->mapToScene(QPointF(10, 10)).toPoint();
    QTest::mouseMove(window, onFlat);
    QTest::mousePress(window, Qt::LeftButton, {}, onFlat);
    EXPECT_FALSE(flat->property("glinting").toBool());
    EXPECT_FALSE(flat->property("pressed").toBool());
    QTest::mouseRelease(window, Qt::LeftButton, {}, onFlat);
}

TEST_F(KitGalleryTest, SegmentedControlReportsTheTappedOption) {
    QQuickItem* tabs = findItem(window, "black-tabs");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->property("selection").toString(), "nowPlaying");
    QSignalSpy selected(tabs, SIGNAL(optionSelected(QString)));
    // The second option lies right of the middle of the control's first half.
    const QPoint second = tabs->mapToScene(QPointF(tabs->width() * 0.5, tabs->height() / 2)).toPoint();
    EXPECT_TRUE(hoverOnto(window, second, [&] { return tabs->property("hoveredValue").toString() == "playlist"; }));
    QTest::mouseClick(window, Qt::LeftButton, {}, second);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.front().front().toString(), "playlist");
    EXPECT_EQ(tabs->property("selection").toString(), "playlist");
    keepShot(drawnFrame(window), "segmented-hover");
}

TEST_F(KitGalleryTest, IconButtonsAndChipsReportClicksOnTheirShape) {
    QQuickItem* play = findItem(window, "black-play");
    QQuickItem* chip = findItem(window, "black-chip");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(chip, nullptr);
    QSignalSpy playClicks(play, SIGNAL(clicked()));
    QSignalSpy chipClicks(chip, SIGNAL(clicked()));
    // The button's corner lies outside its circle.
    QTest::mouseClick(window, Qt::LeftButton, {}, play->mapToScene(QPointF(2, 2)).toPoint());
    EXPECT_EQ(playClicks.count(), 0);
    EXPECT_TRUE(hoverOnto(window, centreOf(play), [&] { return play->property("hovered").toBool(); }));
    QTest::mousePress(window, Qt::LeftButton, {}, centreOf(play));
    EXPECT_TRUE(play->property("pressed").toBool());
    keepShot(drawnFrame(window), "button-pressed");
    QTest::mouseRelease(window, Qt::LeftButton, {}, centreOf(play));
    EXPECT_EQ(playClicks.count(), 1);
    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(chip));
    EXPECT_EQ(chipClicks.count(), 1);
}

// An elevated surface's shadow fades out before the edge of the texture it is drawn in: across
// a row out from the surface's side the light background darkens smoothly towards the surface,
// with no step of more than two levels between neighbouring pixels (the soft shadow used to end
// at that texture's rectangle in a visible edge of several levels).
TEST(SurfaceShadow, FadesOutWithoutAnEdge) {
    const char* stage = R"(
import QtQuick
import QtQuick.Window
import QuarlPlayer
Window {
    width: 480; height: 200; visible: true; color: "#E8E8EC"
    KitLook { id: stageLook; theme: "celadon" }
    QuarlSurface {
        objectName: "surface"
        x: 140; y: 60; width: 200; height: 40
        look: stageLook.chrome
        capsule: true
        elevated: true
        variant: "clear"
    }
}
)";
    QQmlEngine engine;
    const std::unique_ptr<QQuickWindow> window = stageWindow(engine, stage, "ShadowStage.qml");
    ASSERT_NE(window, nullptr);
    const QImage frame = drawnFrame(window.get()).convertToFormat(QImage::Format_ARGB32);
    const qreal dpr = frame.devicePixelRatio();
    keepShot(frame, "surface-shadow");

    // Mean grey of a column of pixels at x, through the middle of the surface's height.
    const auto grey = [&](int x) {
        double sum = 0;
        for (int y = int(70 * dpr); y < int(90 * dpr); ++y) {
            const QRgb p = frame.pixel(x, y);
            sum += (qRed(p) + qGreen(p) + qBlue(p)) / 3.0;
        }
        return sum / (int(90 * dpr) - int(70 * dpr));
    };
    const double background = grey(int(60 * dpr));
    double steepest = 0;
    for (int x = int(60 * dpr); x < int(138 * dpr); ++x) {
        steepest = std::max(steepest, std::abs(grey(x + 1) - grey(x)));
    }
    EXPECT_LE(steepest, 2.0) << "the shadow ends in an edge";
    EXPECT_GE(background - grey(int(137 * dpr)), 6.0) << "the shadow shows beside the surface";
}
