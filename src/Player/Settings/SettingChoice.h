#pragma once
// SettingChoice: one choice of a settings picker, read from its preference row.

#include <QObject>
#include <QString>

namespace quarl {

// The stored text of the choice ("fresh", "minimize" …) and its title in the picker ("全新空白").
class SettingChoice {
    Q_GADGET
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QString title MEMBER title)

public:
    QString value;
    QString title;

    friend bool operator==(const SettingChoice&, const SettingChoice&) = default;
};

} // namespace quarl
