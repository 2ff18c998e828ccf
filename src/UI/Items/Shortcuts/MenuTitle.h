#pragma once
// MenuTitle: one title of the top bar's menu bar, the QML value type "menuTitle".

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// The menu's title ("文件") and the letter that opens it with Alt ("F").
class MenuTitle {
    Q_GADGET
    QML_VALUE_TYPE(menuTitle)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString mnemonic MEMBER mnemonic)

public:
    QString title;
    QString mnemonic;

    friend bool operator==(const MenuTitle&, const MenuTitle&) = default;
};

} // namespace quarl
