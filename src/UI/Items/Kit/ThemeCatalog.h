#pragma once
// ThemeCatalog: the QML singleton "ThemeCatalog": theme names, descriptions and swatches.

#include "UI/Items/Kit/SwatchStop.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// What the theme picker shows of each theme, by its raw value ("system", "varel" …).
class ThemeCatalog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList allThemes READ allThemes CONSTANT)

public:
    explicit ThemeCatalog(QObject* parent = nullptr) : QObject(parent) {}

    QStringList allThemes() const;
    // Display name and one-line description; empty for a text that names no theme.
    Q_INVOKABLE QString name(const QString& theme) const;
    Q_INVOKABLE QString subtitle(const QString& theme) const;
    // The stops of a swatch's diagonal gradient, in order; `coverPalette` is the current cover's five
    // colours (anything else means the fallback palette). Empty for a text that names no theme.
    Q_INVOKABLE QList<quarl::SwatchStop> swatchStops(const QString& theme, const QList<QColor>& coverPalette) const;
    // The opacity of a swatch's gloss at its top-left corner; 0 for a text that names no theme.
    Q_INVOKABLE double swatchGloss(const QString& theme) const;
};

} // namespace quarl
