#pragma once
// ShortcutsCatalog: the QML singleton with the keyboard-shortcuts panel's groups, read from the
// action table (the buttons' key texts come from TableAction).

#include "UI/Items/Shortcuts/ShortcutGroup.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// The panel's table for QML: its groups in the panel's order, each with its lines.
class ShortcutsCatalog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QList<quarl::ShortcutGroup> groups READ groups CONSTANT)

public:
    explicit ShortcutsCatalog(QObject* parent = nullptr) : QObject(parent) {}

    QList<ShortcutGroup> groups() const;
};

} // namespace quarl
