// Screen-saver holds against a fake screen-saver service on the session bus.
#include "System/Desktop/ScreenSaverInhibit.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace quarl;

namespace {

// A stand-in for the desktop's screen saver on the session bus.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    // Calls in order of arrival. Tests poll its size to know when the bus has delivered a call,
    // then compare the whole list at the end.
    QStringList calls;
public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        calls << QStringLiteral("Inhibit %1 %2").arg(application, reason);
        // The cookie is fixed, so a later "UnInhibit 7" shows that the value from this reply was
        // passed back.
        return 7;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
};

// Runs the event loop until the condition holds or 5000 ms have passed. Calls reach the fake only
// while events are processed, so a plain sleep would not do. The condition is asked once more at
// the end, so a timeout returns false.
template <typename Done> bool spin(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

} // namespace

// Each round adds one Inhibit and one UnInhibit, so the waits below look for 2, 4 and 6 calls in
// total.
TEST(ScreenSaverInhibit, HoldsAndReleasesThroughTheDesktop) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        GTEST_SKIP() << "needs a session bus (./test.sh runs under dbus-run-session)";
    }
    FakeScreenSaver saver;
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                                   QDBusConnection::ExportAllSlots));
    if (!bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
        bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        GTEST_SKIP() << "another screen saver holds the name on this bus";
    }
    {
        ScreenSaverInhibit inhibit;
        inhibit.begin("正在播放视频");
        // This begin carries another reason. If it reached the desktop, "again" would show up in
        // the final list and break the comparison.
        inhibit.begin("again"); // one hold at a time
        ASSERT_TRUE(spin([&] { return saver.calls.size() >= 1; }));
        inhibit.end();
        ASSERT_TRUE(spin([&] { return saver.calls.size() >= 2; }));
        // Ended before the desktop answered: released as soon as the cookie arrives.
        inhibit.begin("正在播放视频");
        inhibit.end();
        ASSERT_TRUE(spin([&] { return saver.calls.size() >= 4; }));
    }
    {
        // Destroyed before the desktop answered: the hold is still released.
        ScreenSaverInhibit inhibit;
        inhibit.begin("正在播放视频");
    }
    // The inhibitor is already gone here, so its last pair of calls has to complete without the
    // object that asked for it.
    ASSERT_TRUE(spin([&] { return saver.calls.size() >= 6; }));
    EXPECT_EQ(
        saver.calls,
        (QStringList{QStringLiteral("Inhibit QuarlPlayer 正在播放视频"), QStringLiteral("UnInhibit 7"),
                     QStringLiteral("Inhibit QuarlPlayer 正在播放视频"), QStringLiteral("UnInhibit 7"),
                     QStringLiteral("Inhibit QuarlPlayer 正在播放视频"), QStringLiteral("UnInhibit 7")}));
    // The session bus connection is shared by the whole process, so the name and the path are
    // given back for later tests.
    bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
}

#include "ScreenSaverInhibitTest.moc"
