// Revealing a file: the desktop's file manager is asked over D-Bus without waiting for it, and
// without one the file's folder is opened instead.
#include "System/Desktop/FileManager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace quarl;

namespace {

// A stand-in for the desktop's file manager on the session bus.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;
public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown << uris; }
};

// Receives the URLs QDesktopServices is asked to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

template <typename Done> bool spin(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kPath = QStringLiteral("/org/freedesktop/FileManager1");

} // namespace

// One test, so that no other test process owns the file manager's name on the shared bus while
// the fallback is checked.
TEST(FileManager, RevealAsksTheFileManagerWithoutWaitingForItAndOpensTheFolderWithoutOne) {
    if (!QDBusConnection::sessionBus().isConnected()) {
        GTEST_SKIP() << "needs a session bus (./test.sh runs under dbus-run-session)";
    }
    // No file manager on the bus: the file's folder opens.
    OpenedUrls opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    QObject context;

    FileManager::reveal(QStringLiteral("/music/专辑/a b.flac"), &context);
    ASSERT_TRUE(spin([&] { return !opened.urls.isEmpty(); }));
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/music/专辑"))});

    // A file manager on the bus: it is asked, and no folder opens.
    // The fake has a bus connection of its own, so that the call travels through the bus as it
    // would to a real file manager (calls within one connection are delivered at once).
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-file-manager"));
    ASSERT_TRUE(bus.isConnected());
    FakeFileManager manager;
    ASSERT_TRUE(bus.registerObject(kPath, &manager, QDBusConnection::ExportAllSlots));
    if (!bus.registerService(kService)) {
        bus.unregisterObject(kPath);
        GTEST_SKIP() << "another file manager holds the name on this bus";
    }
    opened.urls.clear();

    FileManager::reveal(QStringLiteral("/music/专辑/a b.flac"), &context);
    // The fake is served by this thread's event loop: reveal returned before the call arrived.
    EXPECT_TRUE(manager.shown.isEmpty());
    ASSERT_TRUE(spin([&] { return !manager.shown.isEmpty(); }));
    EXPECT_EQ(manager.shown.front(),
              QStringList{QUrl::fromLocalFile(QStringLiteral("/music/专辑/a b.flac")).toString()});
    // A file manager that answered: once its answer is in, no folder has been opened.
    ASSERT_TRUE(spin([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return context.findChildren<QDBusPendingCallWatcher*>().isEmpty();
    }));
    EXPECT_TRUE(opened.urls.isEmpty());

    bus.unregisterService(kService);
    bus.unregisterObject(kPath);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-file-manager"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

#include "FileManagerTest.moc"
