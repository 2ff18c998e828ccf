// Reading the application's information keys.
#include "App/BundleInfo.h"

#include <QFile>
#include <QJsonDocument>

namespace quarl {

BundleInfo BundleInfo::load(const QString& applicationDir) {
    BundleInfo info;
    info.path = applicationDir;
    QFile file(applicationDir + QStringLiteral("/Info.json"));
    if (file.size() <= 1024 * 1024 && file.open(QIODevice::ReadOnly)) {
        QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
        if (doc.isObject()) {
            info.keys = doc.object();
        }
    }
    if (!info.keys.contains(QStringLiteral("CFBundleShortVersionString"))) {
        info.keys.insert(QStringLiteral("CFBundleShortVersionString"), QStringLiteral(QUARL_VERSION));
    }
    info.identifier =
        info.text(QStringLiteral("CFBundleIdentifier")).value_or(QString::fromLatin1(defaultIdentifier));
    return info;
}

std::optional<QString> BundleInfo::text(const QString& key) const {
    QJsonValue value = keys.value(key);
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

} // namespace quarl
