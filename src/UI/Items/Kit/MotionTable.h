#pragma once
// MotionTable: the named animations as the QML singleton "Motion" (an easing curve and a length each).

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// The shared animations for QML: `Motion.tab` is the curve, `Motion.tabDuration` its length in
// milliseconds; spring curves may overshoot 1 on their way. Every view animates through these.
class MotionTable : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Motion)
    QML_SINGLETON
    Q_PROPERTY(QEasingCurve tab READ tab CONSTANT)
    Q_PROPERTY(QEasingCurve press READ press CONSTANT)
    Q_PROPERTY(QEasingCurve hover READ hover CONSTANT)
    Q_PROPERTY(QEasingCurve lift READ lift CONSTANT)
    Q_PROPERTY(QEasingCurve panel READ panel CONSTANT)
    Q_PROPERTY(QEasingCurve toggle READ toggle CONSTANT)
    Q_PROPERTY(QEasingCurve palette READ palette CONSTANT)
    Q_PROPERTY(QEasingCurve themeChange READ themeChange CONSTANT)
    Q_PROPERTY(QEasingCurve symbol READ symbol CONSTANT)
    Q_PROPERTY(int tabDuration READ tabDuration CONSTANT)
    Q_PROPERTY(int pressDuration READ pressDuration CONSTANT)
    Q_PROPERTY(int hoverDuration READ hoverDuration CONSTANT)
    Q_PROPERTY(int liftDuration READ liftDuration CONSTANT)
    Q_PROPERTY(int panelDuration READ panelDuration CONSTANT)
    Q_PROPERTY(int toggleDuration READ toggleDuration CONSTANT)
    Q_PROPERTY(int paletteDuration READ paletteDuration CONSTANT)
    Q_PROPERTY(int themeChangeDuration READ themeChangeDuration CONSTANT)
    Q_PROPERTY(int symbolDuration READ symbolDuration CONSTANT)

public:
    explicit MotionTable(QObject* parent = nullptr) : QObject(parent) {}

    // The curve and the length of a named animation by its name ("tab", "press" …); an unknown
    // name gives the linear curve and 0.
    Q_INVOKABLE QEasingCurve curve(const QString& name) const;
    Q_INVOKABLE int duration(const QString& name) const;

    QEasingCurve tab() const;
    QEasingCurve press() const;
    QEasingCurve hover() const;
    QEasingCurve lift() const;
    QEasingCurve panel() const;
    QEasingCurve toggle() const;
    QEasingCurve palette() const;
    QEasingCurve themeChange() const;
    QEasingCurve symbol() const;
    int tabDuration() const;
    int pressDuration() const;
    int hoverDuration() const;
    int liftDuration() const;
    int panelDuration() const;
    int toggleDuration() const;
    int paletteDuration() const;
    int themeChangeDuration() const;
    int symbolDuration() const;
};

} // namespace quarl
