#pragma once
// ShortcutLine: one line of the keyboard-shortcuts panel, the QML value type "shortcutLine".

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// The keys as the key cap shows them ("Ctrl+Shift+M") and what they do.
class ShortcutLine {
    Q_GADGET
    QML_VALUE_TYPE(shortcutLine)
    Q_PROPERTY(QString keys MEMBER keys)
    Q_PROPERTY(QString description MEMBER description)

public:
    QString keys;
    QString description;

    friend bool operator==(const ShortcutLine&, const ShortcutLine&) = default;
};

} // namespace quarl
