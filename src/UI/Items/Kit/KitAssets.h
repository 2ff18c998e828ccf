#pragma once
// KitAssets: the QML singleton "KitAssets" that hands out the kit's generated images.

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace quarl {

// The addresses of the kit's generated images. Creating it registers their image provider with
// the QML engine, so every view that reads an address finds the images.
class KitAssets : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QUrl grain READ grain CONSTANT)
    // The names of the bundled symbols, sorted.
    Q_PROPERTY(QStringList symbolNames READ symbolNames CONSTANT)

public:
    static KitAssets* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    QUrl grain() const;
    QStringList symbolNames() const;
    // The radial blob of a colour (its alpha is ignored).
    Q_INVOKABLE QUrl blob(const QColor& color) const;
    // The bundled symbol of that name in a colour (its alpha is ignored; use the item's opacity).
    Q_INVOKABLE QUrl symbol(const QString& name, const QColor& color) const;
    Q_INVOKABLE bool hasSymbol(const QString& name) const;

private:
    explicit KitAssets(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace quarl
