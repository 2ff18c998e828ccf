#pragma once
// LyricsScrollSpring: the lyrics list's spring scroll toward the current line, for QML.

#include "PlayerCore/ViewMath/Carousel/LyricsScroll.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace quarl {

// Holds the list's scroll offset while it springs to a new current line. The view steps it from a
// frame animation that runs only while `moving` is true, and copies `offset` into the list.
class LyricsScrollSpring : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)

public:
    explicit LyricsScrollSpring(QObject* parent = nullptr) : QObject(parent) {}

    double offset() const { return scroll_.offset(); }
    bool moving() const { return scroll_.moving(); }

    // Puts the offset at `offset` at once and stops.
    Q_INVOKABLE void jump(double offset);
    // Springs from where it is toward `offset`.
    Q_INVOKABLE void moveTo(double offset);
    // One frame of `seconds`.
    Q_INVOKABLE void step(double seconds);

signals:
    void offsetChanged();
    void movingChanged();

private:
    void announce(double oldOffset, bool wasMoving);

    LyricsScroll scroll_;
};

} // namespace quarl
