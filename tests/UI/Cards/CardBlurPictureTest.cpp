// The content behind an open card as the X screen shows it: blurred by some five points, each part
// where it was, and sharp again once the card has gone.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A black square over the top-left quarter of a white field, and the card's blur over it.
const char* stage = R"(
import QtQuick
import QtQuick.Window
import QuarlPlayer
Window {
    width: 400; height: 300; visible: true; color: "white"
    property alias open: blur.active
    Item {
        id: content
        anchors.fill: parent
        Rectangle { anchors.fill: parent; color: "white" }
        Rectangle { width: 200; height: 150; color: "black" }
    }
    CardBlur { id: blur; objectName: "blur"; anchors.fill: parent; source: content }
}
)";

// The X screen's grey levels along a row or a column of the window.
std::vector<int> screenLine(const QQuickWindow& window, bool row, int at) {
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, origin.x(), origin.y(), window.width(), window.height())
                            .toImage();
    std::vector<int> line;
    const int length = row ? shot.width() : shot.height();
    for (int i = 0; i < length; ++i) {
        line.push_back(qGray(row ? shot.pixel(i, at) : shot.pixel(at, i)));
    }
    return line;
}

// Pixels from the last that is still dark (10 %) to the first that is already light (90 %).
int rampWidth(const std::vector<int>& line) {
    int lastDark = -1;
    int firstLight = -1;
    for (int i = 0; i < static_cast<int>(line.size()); ++i) {
        if (line[i] <= 25) {
            lastDark = i;
        }
        if (firstLight < 0 && line[i] >= 230) {
            firstLight = i;
        }
    }
    return firstLight - lastDark;
}

// Where the line first reaches the middle grey, to a tenth of a pixel.
double middleCrossing(const std::vector<int>& line) {
    for (int i = 1; i < static_cast<int>(line.size()); ++i) {
        if (line[i] >= 128 && line[i - 1] < 128) {
            return i - 1 + (128.0 - line[i - 1]) / (line[i] - line[i - 1]);
        }
    }
    return -1;
}

// Waits until the window has drawn its present state: a frame already on its way when this is called
// may have taken an older one, so two frames asked one after the other.
bool drawnAsItIs(QQuickWindow& window) {
    for (int asked = 0; asked < 2; ++asked) {
        int frames = 0;
        const auto swapped =
            QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&frames] { ++frames; });
        window.update();
        const bool drawn = QTest::qWaitFor([&] { return frames > 0; }, 20000);
        QObject::disconnect(swapped);
        if (!drawn) {
            return false;
        }
    }
    return true;
}

bool risesEvenly(const std::vector<int>& line, int from, int to) {
    for (int i = from + 1; i < to; ++i) {
        if (line[i] + 2 < line[i - 1]) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST(CardBlur, TheScreenShowsTheContentBlurredInPlaceWhileOpenAndSharpOnceClosed) {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(stage, QUrl(QStringLiteral("qrc:/cardstest/BlurStage.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_NE(window, nullptr) << component.errorString().toStdString();
    window->setPosition(60, 60);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* effect = window->findChild<QQuickItem*>(QStringLiteral("cardBlurEffect"));
    ASSERT_NE(effect, nullptr);

    window->setProperty("open", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return effect->isVisible() && effect->opacity() == 1; }, 20000));
    // The blur's full strength is on the screen once the window has drawn it.
    ASSERT_TRUE(drawnAsItIs(*window));

    const std::vector<int> across = screenLine(*window, true, 75); // through the square's middle
    const std::vector<int> down = screenLine(*window, false, 100);
    for (const auto* line : {&across, &down}) {
        const int edge = line == &across ? 200 : 150;
        EXPECT_LE((*line)[edge - 40], 4) << "the square stays black away from its edge";
        EXPECT_GE((*line)[edge + 40], 251) << "the field stays white away from the edge";
        // A blur of five points spreads the edge over some pixels, evenly from dark to light.
        const int width = rampWidth(*line);
        EXPECT_GE(width, 12) << "the edge is spread as a quarter-size copy alone spreads it, unblurred";
        EXPECT_LE(width, 24) << "the edge is spread far wider than five points";
        EXPECT_TRUE(risesEvenly(*line, edge - 30, edge + 30));
    }
    // Each part where it was: the ramps cross the middle grey at the square's edges (half a texel
    // of the quarter-size copy either way), and the lower left stays white.
    EXPECT_NEAR(middleCrossing(across), 200, 3);
    EXPECT_NEAR(middleCrossing(down), 150, 3);
    EXPECT_GE(down[225], 251) << "the blurred copy is upside down";

    window->setProperty("open", false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !effect->isVisible(); }, 20000));
    ASSERT_TRUE(drawnAsItIs(*window));
    const std::vector<int> sharp = screenLine(*window, true, 75);
    EXPECT_LE(sharp[198], 4);
    EXPECT_GE(sharp[201], 251) << "closed, the content shows sharp again";
}
