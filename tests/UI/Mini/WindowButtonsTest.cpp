// The main window's close and minimise buttons: on their capsule at the top-left, readable on a
// light field.
#include "Support/ControllerHarness.h"
#include "UI/Support/RootStage.h"
#include "Player/Theme/ThemeControl.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quarl;
using namespace quarl::testing;

TEST(WindowButtons, StandOnTheirCapsuleAndReadOnALightField) {
    Harness h;
    PlayerController& player = h.make();
    player.theme()->setTheme(AppTheme::white);
    RootStage w(player);
    ASSERT_NE(w.window, nullptr);
    w.resize(1540, 660);
    QQuickItem* capsule = nullptr;
    ASSERT_TRUE(
        waitFor([&] { return (capsule = w.item("windowButtons")) != nullptr && capsule->width() > 0; }));
    ASSERT_TRUE(waitFor([&] { return inWindow(capsule).left() == 14; }));
    const QRectF box = inWindow(capsule);
    for (const char* name : {"closeButton", "minimizeButton"}) {
        ASSERT_NE(w.item(name), nullptr) << name;
        EXPECT_TRUE(box.contains(inWindow(w.item(name)))) << name << " sits on the capsule";
    }
    // The white symbols stand on the dark capsule, so its pixels span from dark to near white,
    // while the bare field in the same row is light throughout: past the menu bar, which stands
    // on a capsule of its own, and before the tab segment.
    const auto luminance = [](QColor c) { return 0.2126 * c.red() + 0.7152 * c.green() + 0.0722 * c.blue(); };
    ASSERT_NE(w.item("topMenuBar"), nullptr);
    ASSERT_NE(w.item("tabSegment"), nullptr);
    const double bare = inWindow(w.item("topMenuBar")).right() + 20;
    ASSERT_LT(bare + 40, inWindow(w.item("tabSegment")).left()) << "a bare field between the bar and the tabs";
    const QRectF field(bare, box.top(), 40, box.height());
    double fieldDarkest = 255;
    double darkest = 255;
    double brightest = 0;
    ASSERT_TRUE(waitFor([&] {
        const QImage shot = w.window->grabWindow();
        const double ratio = w.window->effectiveDevicePixelRatio();
        const auto at = [&](int x, int y) {
            return luminance(shot.pixelColor(QPointF(x * ratio, y * ratio).toPoint()));
        };
        fieldDarkest = darkest = 255;
        brightest = 0;
        for (int y = int(box.top()); y < int(box.bottom()); ++y) {
            for (int x = int(box.left()); x < int(box.right()); ++x) {
                darkest = std::min(darkest, at(x, y));
                brightest = std::max(brightest, at(x, y));
            }
            for (int x = int(field.left()); x < int(field.right()); ++x) {
                fieldDarkest = std::min(fieldDarkest, at(x, y));
            }
        }
        return brightest - darkest > 120 && fieldDarkest > 150;
    })) << "capsule from "
        << darkest << " to " << brightest << ", field down to " << fieldDarkest;
    if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
        w.window->grabWindow().save(QString::fromUtf8(dir) + QStringLiteral("/window-buttons.png"));
    }
}
