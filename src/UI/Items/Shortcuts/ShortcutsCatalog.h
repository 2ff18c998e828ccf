#pragma once
// ShortcutsCatalog: the QML singleton with the keyboard-shortcuts panel's groups, read from the
// action table (the buttons' key texts come from TableAction).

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
};

} // namespace quarl
