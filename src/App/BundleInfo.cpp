// Reading the application's information keys.
#include "App/BundleInfo.h"

#include <QFile>
#include <QJsonDocument>

namespace quarl {

// Builds the key set in layers. A JSON object read from Info.json comes first, built-in values
// then fill keys it lacks, and the build's public key goes in last, replacing a loaded one. The
// identifier is taken through text() after that, so it reflects the merged keys.
BundleInfo BundleInfo::load(const QString& applicationDir) {
    BundleInfo info;
    info.path = applicationDir;
    QFile file(applicationDir + QStringLiteral("/Info.json"));
    // A missing file has size 0, so it passes the size check and fails at open; one over 1 MiB is
    // ignored whole.
    if (file.size() <= 1024 * 1024 && file.open(QIODevice::ReadOnly)) {
        QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
        if (doc.isObject()) {
            info.keys = doc.object();
        }
    }
    if (!info.keys.contains(QStringLiteral("CFBundleShortVersionString"))) {
        info.keys.insert(QStringLiteral("CFBundleShortVersionString"), QStringLiteral(QUARL_VERSION));
    }
    // The updater's settings: nothing automatic, and the build's feed and key when it has them.
    for (const char* key : {"SUEnableAutomaticChecks", "SUAutomaticallyUpdate", "SUAllowsAutomaticUpdates",
                            "SUEnableSystemProfiling"}) {
        // Presence alone decides: a loaded true stays true.
        if (!info.keys.contains(QLatin1String(key))) {
            info.keys.insert(QLatin1String(key), false);
        }
    }
    if (!info.keys.contains(QStringLiteral("VarelUpdateFeedURL")) && !QStringLiteral(QUARL_UPDATE_FEED_URL).isEmpty()) {
        info.keys.insert(QStringLiteral("VarelUpdateFeedURL"), QStringLiteral(QUARL_UPDATE_FEED_URL));
    }
    if (!QStringLiteral(QUARL_UPDATE_PUBLIC_KEY).isEmpty()) {
        info.keys.insert(QStringLiteral("SUPublicEDKey"), QStringLiteral(QUARL_UPDATE_PUBLIC_KEY));
    }
    info.identifier =
        info.text(QStringLiteral("CFBundleIdentifier")).value_or(QString::fromLatin1(defaultIdentifier));
    return info;
}

std::optional<QString> BundleInfo::text(const QString& key) const {
    // An absent key reads as undefined, which is no string, so it ends like a number or a boolean:
    // nothing.
    QJsonValue value = keys.value(key);
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

} // namespace quarl
