#pragma once
// SpeedChoice: one playback speed the track menu offers, the QML value type "speedChoice".

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// The speed (1 for normal) and its menu title ("正常", "0.75×").
class SpeedChoice {
    Q_GADGET
    QML_VALUE_TYPE(speedChoice)
    Q_PROPERTY(double value MEMBER value)
    Q_PROPERTY(QString title MEMBER title)

public:
    double value = 1;
    QString title;

    friend bool operator==(const SpeedChoice&, const SpeedChoice&) = default;
};

} // namespace quarl
