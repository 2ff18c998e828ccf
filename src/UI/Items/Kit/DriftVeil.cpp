// DriftVeil: the veil's hold on the drift clock, following its scope and its switch.
#include "UI/Items/Kit/DriftVeil.h"

#include "UI/Items/Kit/DriftClock.h"

namespace quarl {

// Keeps at most one veil on the drift clock, matching a scope and a switch. Both setters end in
// apply(), which compares the wanted scope with held_ and swaps the hold.
DriftVeil::DriftVeil(QObject* parent) : DriftVeil(DriftClock::shared(), parent) {}

DriftVeil::DriftVeil(DriftClock& clock, QObject* parent) : QObject(parent), clock_(clock) {
    connect(&clock_, &DriftClock::ticked, this, [this] {
        // Holding a veil makes the clock gather, so ticked then comes on beats only.
        if (held_ != nullptr) {
            emit beat();
        }
    });
}

DriftVeil::~DriftVeil() {
    if (held_ != nullptr) {
        clock_.releaseVeil(held_);
    }
}

void DriftVeil::setScope(QQuickItem* scope) {
    if (scope == scope_) {
        return;
    }
    if (scope_ != nullptr) {
        disconnect(scope_, &QObject::destroyed, this, nullptr);
    }
    scope_ = scope;
    if (scope_ != nullptr) {
        // QPointer already reads null when destroyed is emitted, so apply() wants nothing and
        // releases the old pointer, which the clock only compares.
        connect(scope_, &QObject::destroyed, this, &DriftVeil::apply);
    }
    apply();
    emit scopeChanged();
}

void DriftVeil::setActive(bool active) {
    if (active == active_) {
        return;
    }
    active_ = active;
    apply();
    emit activeChanged();
}

void DriftVeil::apply() {
    const QQuickItem* wanted = active_ ? scope_.data() : nullptr;
    if (wanted == held_) {
        return;
    }
    if (held_ != nullptr) {
        clock_.releaseVeil(held_);
    }
    held_ = wanted;
    if (held_ != nullptr) {
        clock_.holdVeil(held_);
    }
}

} // namespace quarl
