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

public:
    explicit ShortcutsCatalog(QObject* parent = nullptr) : QObject(parent) {}

    // The groups with the seek step's line naming `seekStepSeconds` (the panel passes the setting,
    // so a binding on it follows a change).
    Q_INVOKABLE QList<quarl::ShortcutGroup> groupsFor(double seekStepSeconds) const;
};

} // namespace quarl
