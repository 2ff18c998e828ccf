#pragma once
// CardMath: the QML singleton "CardMath" through which the parameter cards read their rules and
// texts (typed values, slider scale, chip text, scrim). NaN stands for "no value" both ways.

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quarl {

class CardMath : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit CardMath(QObject* parent = nullptr) : QObject(parent) {}

    // Speed and pitch card.
    Q_INVOKABLE QString speedText(double speed) const;
    Q_INVOKABLE QString signedText(int value) const;
    Q_INVOKABLE QString chipText(double speed, int semitones, int cents) const;
    Q_INVOKABLE double parseSpeed(const QString& text) const;
    Q_INVOKABLE double parsePitch(const QString& text) const;
    Q_INVOKABLE int pitchCommitValue(double value) const;
    Q_INVOKABLE double sliderPosition(double speed) const;
    Q_INVOKABLE double sliderSpeed(double position) const;
    Q_INVOKABLE QList<qreal> sliderTicks() const;

    // Value fields.
    Q_INVOKABLE QString editText(const QString& display) const;
    Q_INVOKABLE double shakeOffset(double amount) const;

    // Loop time fields: the shown text of A (start) or B, and a typed time the field may send
    // (`duration` of 0 or less or NaN: not known yet).
    Q_INVOKABLE QString loopTimeText(bool start, double a, double b, double previewA, double previewB) const;
    Q_INVOKABLE double loopTime(const QString& text, double duration) const;
    Q_INVOKABLE double loopWheelStep(bool altHeld) const;

    // Card stack.
    Q_INVOKABLE double scrimOpacity(bool whiteTheme, bool cardOpen) const;
    Q_INVOKABLE double videoBlur(bool cardOpen, bool isVideo) const;
};

} // namespace quarl
