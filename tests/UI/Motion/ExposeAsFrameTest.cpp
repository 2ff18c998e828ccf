// An Expose of a window already on the screen (a native child window's hiding uncovers part of
// it) is answered by an ordinary frame, on a private X server drawn with OpenGL.
#include "UI/Items/Motion/ExposeAsFrame.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace quarl;

namespace {

// Counts the Expose events that reach Qt Quick's own handling (its render loop's expose pass).
class ExposeCountingWindow : public QQuickWindow {
public:
    int exposes = 0;

protected:
    void exposeEvent(QExposeEvent* event) override {
        ++exposes;
        QQuickWindow::exposeEvent(event);
    }
};

QColor onScreen(QPoint global) {
    return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
}

bool waitFor(const std::function<bool()>& done) {
    return QTest::qWaitFor(done, 20000);
}

} // namespace

TEST(ExposeAsFrame, AChildsHidingIsRepaintedByAnOrdinaryFrameAndANewSizeOrAWindowShownAgainGoesToQt) {
    ExposeCountingWindow window;
    window.setColor(Qt::red);
    window.setGeometry(100, 100, 400, 300);
    int frames = 0;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&frames] { ++frames; });
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isExposed() && frames > 0; }));
    ExposeAsFrame::watch(&window);
    ExposeAsFrame::watch(&window); // a second call installs nothing more

    QQuickWindow child;
    child.setColor(Qt::blue);
    child.setFlags(Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    child.setParent(&window);
    child.setGeometry(50, 60, 120, 90);
    const QPoint inside = window.mapToGlobal(QPoint(110, 105));
    child.show();
    ASSERT_TRUE(waitFor([&] { return onScreen(inside) == QColor(Qt::blue); })) << "the child never showed";

    window.exposes = 0;
    frames = 0;
    child.hide();
    ASSERT_TRUE(waitFor([&] { return frames >= 1 && onScreen(inside) == QColor(Qt::red); }))
        << "the part the child uncovered was not painted again";
    EXPECT_EQ(window.exposes, 0) << "the uncovering Expose went to the render loop's expose pass";

    // A new size keeps Qt's expose pass.
    window.exposes = 0;
    frames = 0;
    window.resize(460, 340);
    ASSERT_TRUE(waitFor([&] { return window.exposes >= 1 && frames >= 1; }))
        << "the resized window's Expose did not reach Qt";

    // Hidden and shown again, the window's Expose is Qt's as before (its first frame on the screen).
    window.hide();
    ASSERT_TRUE(waitFor([&] { return !window.isExposed(); }));
    window.exposes = 0;
    frames = 0;
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isExposed() && frames > 0; }));
    EXPECT_GE(window.exposes, 1);
    EXPECT_TRUE(waitFor([&] { return onScreen(inside) == QColor(Qt::red); }));
}
