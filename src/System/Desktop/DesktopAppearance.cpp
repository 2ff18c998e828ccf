// Reading and following the desktop portal's colour scheme.
#include "System/Desktop/DesktopAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace quarl {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString group = QStringLiteral("org.freedesktop.appearance");
const QString key = QStringLiteral("color-scheme");

// The portal wraps the value in one or two variants depending on its version.
QVariant unwrap(QVariant value) {
    // Each turn peels one layer, so a number wrapped once or twice comes out bare and a plain
    // value passes through unchanged.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

} // namespace

DesktopAppearance::DesktopAppearance(QObject* parent) : QObject(parent) {
    // The slot is bound by its text signature, which has to stay in step with the declaration in
    // the header. No filter on the setting is given, so the slot sorts the signals itself.
    QDBusConnection::sessionBus().connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                                          SLOT(settingChanged(QString, QString, QDBusVariant)));
}

std::optional<bool> DesktopAppearance::readDark(int timeoutMs) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Read"));
    call << group << key;
    call.setAutoStartService(false);
    // Blocks the calling thread for up to `timeoutMs`; a time-out comes back as an error message,
    // which the type check below turns into no answer.
    QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    uint scheme = unwrap(reply.arguments().first()).toUInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    // Any other number, such as 0 or 2, reads as not dark; an unreadable setting has already
    // returned as nothing.
    return scheme == 1;
}

void DesktopAppearance::settingChanged(const QString& changedGroup, const QString& changedKey,
                                       const QDBusVariant& value) {
    if (changedGroup != group || changedKey != key) {
        return;
    }
    bool ok = false;
    uint scheme = unwrap(value.variant()).toUInt(&ok);
    // A value that is no number is dropped, so listeners keep their last state.
    if (ok) {
        emit darkChanged(scheme == 1);
    }
}

} // namespace quarl
