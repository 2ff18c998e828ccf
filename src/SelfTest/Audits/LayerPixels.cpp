/*
 * Grabs a layer's screen area twice, with and without separate motion windows, and counts the
 * pixels that changed. The layer is located first, and an unusable one ends the check before any
 * shared state is touched. The drift clock is then frozen, the first grab taken, the windows
 * disallowed through the QML singleton gate, and the second grab taken once they have had time to
 * go. Gate and clock are released before the comparison, which works on the two images alone.
 */
#include "SelfTest/Audits/LayerPixels.h"

#include "SelfTest/ItemNamed.h"
#include "SelfTest/SelfTest.h"
#include "UI/Items/Kit/DriftClock.h"
#include "UI/Items/Motion/MotionWindowGate.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QtQml/qqml.h>

#include <algorithm>
#include <cstdlib>

namespace quarl::selftest {

namespace {

MotionWindowGate* gateOf(QQuickWindow* window) {
    QQmlEngine* engine = window ? qmlEngine(window->contentItem()) : nullptr;
    if (!engine) {
        return nullptr;
    }
    const int id = qmlTypeId("QuarlPlayer", 1, 0, "MotionWindowGate");
    // qmlTypeId() gives a negative value for a type that is not registered, and that must not be
    // used to look up a singleton.
    return id < 0 ? nullptr : engine->singletonInstance<MotionWindowGate*>(id);
}

// The visible top-level windows other than the main one: a motion window is one of them.
int otherShownWindows(const QQuickWindow* main) {
    int shown = 0;
    for (const QWindow* window : QGuiApplication::allWindows()) {
        // Only windows parented to the main one count, so unrelated windows of the application
        // cannot hold up the wait.
        if (window != main && window->isVisible() && window->isExposed() && window->parent() == main) {
            ++shown;
        }
    }
    return shown;
}

QImage grab(QScreen* screen, QRect rect) {
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

LayerPixels LayerPixels::compare(const QImage& seen, const QImage& alone) {
    LayerPixels p;
    // Returning the defaults leaves `found` and `passed` false, so images that cannot be compared
    // count as a failure.
    if (seen.isNull() || seen.size() != alone.size()) {
        return p;
    }
    p.found = true;
    // Both images need 32-bit pixels because the loop reads their scan lines as QRgb.
    const QImage a = seen.convertToFormat(QImage::Format_RGB32);
    const QImage b = alone.convertToFormat(QImage::Format_RGB32);
    p.pixels = a.width() * a.height();
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // The largest channel difference decides, so a strong change in one colour is not
            // averaged away by the other two.
            const int worst = std::max({std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                                        std::abs(qBlue(ra[x]) - qBlue(rb[x]))});
            if (worst > 48) {
                ++p.differing;
            }
        }
    }
    // Multiplying avoids the rounding of an integer percentage: of 10000 pixels, 99 differing pass
    // and 100 fail.
    p.passed = p.pixels > 0 && p.differing * 100 < p.pixels;
    return p;
}

std::string LayerPixels::detail(const std::string& layer) const {
    if (!found) {
        return "（屏幕上找不到" + layer + "）";
    }
    return "（屏幕上" + layer + " " + std::to_string(rect.width()) + "×" + std::to_string(rect.height()) +
           " 与主窗口自己画的相差 " + std::to_string(differing) + "/" + std::to_string(pixels) + " 像素）";
}

Task<LayerPixels> layerOnScreen(QQuickWindow* window, QString layer) {
    QQuickItem* item = window ? itemNamed(window->contentItem(), layer) : nullptr;
    if (!item || !item->isVisible() || item->opacity() < 0.5 || item->width() < 1 || item->height() < 1) {
        co_return LayerPixels{};
    }
    QScreen* screen = window->screen();
    const QRectF inScene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRect onScreen = QRectF(window->mapToGlobal(inScene.topLeft().toPoint()), inScene.size()).toAlignedRect();
    // Parts of the layer beyond the screen's edge are dropped. A missing screen gives an empty
    // rectangle and is turned away by the next test.
    const QRect rect = onScreen.intersected(screen ? screen->geometry() : QRect());
    if (!screen || rect.isEmpty()) {
        co_return LayerPixels{};
    }
    MotionWindowGate* gate = gateOf(window);
    // Drift between the grabs would show up as differing pixels. There is no early return from
    // here to thaw(); one added in between would have to thaw the clock and allow the windows
    // again.
    DriftClock::shared().freeze();
    co_await SelfTest::sleep(0.3);
    const QImage seen = grab(screen, rect);
    // Without a gate the first grab serves for both sides, so no pixels differ.
    QImage alone = seen;
    if (gate) {
        gate->setWindowsAllowed(false);
        auto gone = SelfTest::poll(0.05, 60, [window] { return otherShownWindows(window) == 0; });
        co_await gone;
        // Leaves time after the wait for the screen to be redrawn before it is grabbed again.
        co_await SelfTest::sleep(0.3);
        alone = grab(screen, rect);
        gate->setWindowsAllowed(true);
    }
    DriftClock::shared().thaw();
    LayerPixels p = LayerPixels::compare(seen, alone);
    // compare() sees only the images, so the rectangle that detail() prints is filled in here.
    p.rect = rect;
    co_return p;
}

} // namespace quarl::selftest
