// Screen-saver holds through org.freedesktop.ScreenSaver.
#include "System/Desktop/ScreenSaverInhibit.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace quarl {

namespace {
const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString interface = QStringLiteral("org.freedesktop.ScreenSaver");

// Sends the call without waiting or watching for a reply, so a failed release goes unnoticed by
// the caller.
void release(uint cookie) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("UnInhibit"));
    call << cookie;
    bus.asyncCall(call);
}

} // namespace

ScreenSaverInhibit::ScreenSaverInhibit(QObject* parent) : QObject(parent) {}

ScreenSaverInhibit::~ScreenSaverInhibit() {
    end();
}

void ScreenSaverInhibit::begin(const std::string& reason) {
    if (hold_) {
        return;
    }
    auto hold = std::make_shared<Hold>();
    // Stored before the bus check, so even without a bus the hold counts as begun and further
    // calls return early until `end`.
    hold_ = hold;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Inhibit"));
    call << QStringLiteral("QuarlPlayer") << QString::fromStdString(reason);
    // The watcher belongs to the application, not to this object: a hold ended by the destructor
    // before the desktop answered is still released when the cookie arrives.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
    // The lambda's own copy of the shared pointer keeps the `Hold` alive after `end` has reset
    // `hold_`, so a late reply can still read `wanted`.
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [hold](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        // An error, including no answer within 5000 ms, leaves `cookie` empty, so `end` has
        // nothing to release.
        if (reply.isError()) {
            return;
        }
        if (hold->wanted) {
            hold->cookie = reply.value();
        } else {
            release(reply.value());
        }
    });
}

void ScreenSaverInhibit::end() {
    if (!hold_) {
        return;
    }
    // Exactly one side releases a cookie. If it has arrived, it is released here; if not, the
    // cleared flag tells the reply handler to do it: with `end` called first and cookie 7 arriving
    // later, the handler calls `release(7)`.
    hold_->wanted = false;
    if (hold_->cookie) {
        release(*hold_->cookie);
    }
    hold_.reset();
}

} // namespace quarl
