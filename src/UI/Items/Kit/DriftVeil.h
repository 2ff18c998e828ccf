#pragma once
// DriftVeil: a part of the window that shows only through a copy grabbed on the drift clock's beats.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace quarl {

class DriftClock;

// While `active`, tells the drift clock that `scope` is hidden behind a copy of it that is grabbed
// again only on the clock's beats (a card's blur fully in): the motion inside it then steps on the
// beats alone, and the window draws no frame for a step nobody could see. `beat` comes with each
// beat while active, after its steps, for the copy to be grabbed then.
class DriftVeil : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit DriftVeil(QObject* parent = nullptr);
    // A veil on another clock than the shared one.
    explicit DriftVeil(DriftClock& clock, QObject* parent = nullptr);
    ~DriftVeil() override;

    QQuickItem* scope() const { return scope_; }
    void setScope(QQuickItem* scope);
    bool active() const { return active_; }
    void setActive(bool active);

signals:
    void scopeChanged();
    void activeChanged();
    void beat();

private:
    // Holds the clock's veil on the scope while active, and only then.
    void apply();

    DriftClock& clock_;
    QPointer<QQuickItem> scope_;
    bool active_ = false;
    // The scope the clock holds veiled, kept as a plain pointer: the release needs the very value
    // held even once the item has gone.
    const QQuickItem* held_ = nullptr;
};

} // namespace quarl
