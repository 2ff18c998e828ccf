// Revealing a file over D-Bus FileManager1, with the folder opened as the fallback.
#include "System/Desktop/FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace quarl {

void FileManager::reveal(const QString& path, QObject* context) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, 2000);
    auto openFolder = [path] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    };
    // Without a session bus the call has already failed and no watcher would hear of it.
    if (pending.isFinished()) {
        if (pending.isError()) {
            openFolder();
        }
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(pending, context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [openFolder](QDBusPendingCallWatcher* answer) {
                         answer->deleteLater();
                         if (answer->isError()) {
                             openFolder();
                         }
                     });
}

} // namespace quarl
