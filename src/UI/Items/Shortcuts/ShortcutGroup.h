#pragma once
// ShortcutGroup: one titled group of the keyboard-shortcuts panel, the QML value type
// "shortcutGroup".

#include "UI/Items/Shortcuts/ShortcutLine.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// The group's title ("播放") and its lines in the panel's order.
class ShortcutGroup {
    Q_GADGET
    QML_VALUE_TYPE(shortcutGroup)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QList<quarl::ShortcutLine> rows MEMBER rows)

public:
    QString title;
    QList<ShortcutLine> rows;

    friend bool operator==(const ShortcutGroup&, const ShortcutGroup&) = default;
};

} // namespace quarl
