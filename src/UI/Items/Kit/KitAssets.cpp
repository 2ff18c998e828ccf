// KitAssets: the QML singleton "KitAssets" that hands out the kit's generated images.
#include "UI/Items/Kit/KitAssets.h"

#include "UI/Items/Kit/KitImageProvider.h"

#include <QDir>
#include <QQmlEngine>

namespace quarl {

// Builds the image addresses that KitImageProvider::requestImage takes apart again, so a change of
// spelling must be made in both.
KitAssets* KitAssets::create(QQmlEngine* engine, QJSEngine*) {
    if (engine->imageProvider(QLatin1String(KitImageProvider::name)) == nullptr) {
        // The engine takes ownership of the provider. The check above keeps a second creation on
        // the same engine from replacing it.
        engine->addImageProvider(QLatin1String(KitImageProvider::name), new KitImageProvider);
    }
    return new KitAssets;
}

QUrl KitAssets::grain() const { return QUrl(QStringLiteral("image://quarlkit/grain")); }

QUrl KitAssets::blob(const QColor& color) const {
    // Pure red gives "blob/FF0000"; the provider relies on exactly six digits.
    return QUrl(QStringLiteral("image://quarlkit/blob/") + color.name(QColor::HexRgb).mid(1).toUpper());
}

} // namespace quarl

namespace quarl {

QUrl KitAssets::symbol(const QString& name, const QColor& color) const {
    // The name is not checked here; an unknown one yields an empty image when loaded.
    return QUrl(QStringLiteral("image://quarlkit/symbol/") + name + QLatin1Char('/') +
                color.name(QColor::HexRgb).mid(1).toUpper());
}

QStringList KitAssets::symbolNames() const {
    QStringList names;
    for (const QString& file : QDir(QStringLiteral(":/QuarlPlayer/icons")).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name)) {
        // Drops the four characters of ".svg".
        names << file.chopped(4);
    }
    return names;
}

bool KitAssets::hasSymbol(const QString& name) const { return KitImageProvider::hasSymbol(name); }

} // namespace quarl
