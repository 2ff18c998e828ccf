#pragma once

// The application's information keys (identifier, versions), from "Info.json" or built in.

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quarl {

// The application's information keys: the identifier, versions and the keys the updater and its
// test read. They come from "Info.json" beside the executable when that file exists (an updated
// or test copy carries its own); otherwise the built-in identity is used.
struct BundleInfo {
    QString identifier;
    QString path; // the folder of the executable
    QJsonObject keys;

    static BundleInfo load(const QString& applicationDir);

    // A text-valued information key, or nothing.
    std::optional<QString> text(const QString& key) const;

    static constexpr const char* defaultIdentifier = "com.kelmo.quarlplayer";
};

} // namespace quarl
