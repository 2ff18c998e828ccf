// DriftClock: the shared timer and the holds of the views on it.
#include "UI/Items/Kit/DriftClock.h"

#include <QQuickItem>

#include <algorithm>
#include <utility>

namespace quarl {

// Hands one elapsed-time value to a list of DriftTime users from a single timer.
// DriftTime::setRunning joins or leaves the list; the first join starts the timer and the last
// leave stops it. Each tick reads the elapsed time, decides whether it is a beat, and pushes the
// value through follow. Gather holds and veils only change which users a tick reaches, not the
// time they are given.
DriftClock& DriftClock::shared() {
    static DriftClock clock;
    return clock;
}

DriftClock::DriftClock() {
    timer_.setInterval(1000 / rate);
    connect(&timer_, &QTimer::timeout, this, &DriftClock::tick);
    since_.start();
}

void DriftClock::join(DriftTime* user) {
    if (std::find(users_.begin(), users_.end(), user) == users_.end()) {
        users_.push_back(user);
    }
    // A new user starts at the present moment, not at the last tick's. While frozen it gets the
    // frozen moment, so it agrees with the others.
    if (!frozen_) {
        seconds_ = since_.nsecsElapsed() / 1e9;
    }
    user->follow(seconds_);
    if (!timer_.isActive()) {
        timer_.start();
    }
}

void DriftClock::leave(DriftTime* user) {
    users_.erase(std::remove(users_.begin(), users_.end(), user), users_.end());
    // The timer test keeps a repeated leave on an empty list from emitting stopped twice.
    if (users_.empty() && timer_.isActive()) {
        timer_.stop();
        emit stopped();
    }
}

void DriftClock::holdGathered() {
    ++gatherHolds_;
}

void DriftClock::releaseGathered() {
    // A surplus release stops at 0, so it cannot cancel a later hold.
    gatherHolds_ = std::max(0, gatherHolds_ - 1);
}

void DriftClock::holdVeil(const QQuickItem* scope) {
    if (scope != nullptr) {
        veils_.push_back(scope);
    }
}

void DriftClock::releaseVeil(const QQuickItem* scope) {
    if (const auto found = std::find(veils_.begin(), veils_.end(), scope); found != veils_.end()) {
        // Erases one entry only: a scope held twice stays veiled until its second release.
        veils_.erase(found);
    }
}

bool DriftClock::veiled(const DriftTime* user) const {
    if (veils_.empty()) {
        return false;
    }
    // The user is no item itself, so its QObject parents are climbed to the first item, and from
    // there the visual parents.
    QObject* owner = user->parent();
    while (owner != nullptr && qobject_cast<QQuickItem*>(owner) == nullptr) {
        owner = owner->parent();
    }
    for (const QQuickItem* item = qobject_cast<QQuickItem*>(owner); item != nullptr;
         item = item->parentItem()) {
        if (std::find(veils_.begin(), veils_.end(), item) != veils_.end()) {
            return true;
        }
    }
    return false;
}

void DriftClock::freeze() {
    if (frozen_) {
        return;
    }
    // The last step is a beat for every user, so nothing shows an older moment than the rest.
    const int holds = std::exchange(gatherHolds_, 0);
    // With holds and veils set aside, gathered() is false and the tick below counts as a beat. It
    // must run before frozen_ is set, since a frozen tick returns at once.
    std::vector<const QQuickItem*> veils = std::exchange(veils_, {});
    tick();
    gatherHolds_ = holds;
    veils_ = std::move(veils);
    frozen_ = true;
}

void DriftClock::thaw() {
    // The elapsed timer ran on meanwhile, so the next tick jumps over the frozen span.
    frozen_ = false;
}

void DriftClock::tick() {
    if (frozen_) {
        return;
    }
    seconds_ = since_.nsecsElapsed() / 1e9;
    ++ticks_;
    // While gathered, ticks 10, 20, 30 are beats. The count does not restart with a hold, so the
    // first beat may come after one tick or after ten.
    const bool beat = !gathered() || ticks_ % gatheredEvery == 0;
    // A user may leave (or another join) while it follows; the copy keeps the walk safe.
    const std::vector<DriftTime*> current = users_;
    beating_ = beat;
    for (DriftTime* user : current) {
        if ((beat || (user->fine() && !veiled(user))) &&
            std::find(users_.begin(), users_.end(), user) != users_.end()) {
            user->follow(seconds_);
        }
    }
    beating_ = false;
    // Sent after the walk, so listeners find the users already stepped and beating() false again.
    if (beat) {
        emit ticked();
    }
}

DriftTime::DriftTime(QObject* parent) : DriftTime(DriftClock::shared(), parent) {}

DriftTime::DriftTime(DriftClock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

DriftTime::~DriftTime() {
    if (running_) {
        clock_.leave(this);
    }
}

void DriftTime::setRunning(bool running) {
    if (running == running_) {
        return;
    }
    // Set before joining, because join calls follow, whose timeChanged handlers may read running.
    running_ = running;
    if (running_) {
        clock_.join(this);
    } else {
        clock_.leave(this);
    }
    emit runningChanged();
}

void DriftTime::setFine(bool fine) {
    if (fine == fine_) {
        return;
    }
    fine_ = fine;
    emit fineChanged();
}

void DriftTime::follow(double seconds) {
    if (seconds != time_) {
        time_ = seconds;
        emit timeChanged();
    }
}

} // namespace quarl
