#pragma once
// ShortcutsCatalog: the QML singleton with the keyboard-shortcuts panel's groups and the key texts
// the tooltips show, both read from the action table.

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// The panel's table for QML: `groups` is a list of {title, rows}, each row a {keys, description}.
class ShortcutsCatalog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList groups READ groups CONSTANT)

public:
    explicit ShortcutsCatalog(QObject* parent = nullptr) : QObject(parent) {}

    QVariantList groups() const;
    // The keys of a command as the panel writes them ("Ctrl+←"); empty for a command without a
    // working key.
    Q_INVOKABLE QString keys(const QString& command) const;
    // "title（keys）", or the bare title when the command has no working key.
    Q_INVOKABLE QString withKeys(const QString& title, const QString& command) const;
};

} // namespace quarl
