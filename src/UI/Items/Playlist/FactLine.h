#pragma once
// FactLine: one labelled line on the back of a flipped playlist row, the QML value type "factLine".

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// The label ("标题", "格式" …) and its value, both as read from the file.
class FactLine {
    Q_GADGET
    QML_VALUE_TYPE(factLine)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString label;
    QString value;

    friend bool operator==(const FactLine&, const FactLine&) = default;
};

} // namespace quarl
