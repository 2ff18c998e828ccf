// DriftClock: the shared timer and the holds of the views on it.
#include "UI/Items/Kit/DriftClock.h"

#include <algorithm>
#include <utility>

namespace quarl {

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
    if (users_.empty() && timer_.isActive()) {
        timer_.stop();
        emit stopped();
    }
}

void DriftClock::holdGathered() {
    ++gatherHolds_;
}

void DriftClock::releaseGathered() {
    gatherHolds_ = std::max(0, gatherHolds_ - 1);
}

void DriftClock::freeze() {
    if (frozen_) {
        return;
    }
    // The last step is a beat for every user, so nothing shows an older moment than the rest.
    const int holds = std::exchange(gatherHolds_, 0);
    tick();
    gatherHolds_ = holds;
    frozen_ = true;
}

void DriftClock::thaw() {
    frozen_ = false;
}

void DriftClock::tick() {
    if (frozen_) {
        return;
    }
    seconds_ = since_.nsecsElapsed() / 1e9;
    ++ticks_;
    const bool beat = gatherHolds_ == 0 || ticks_ % gatheredEvery == 0;
    // A user may leave (or another join) while it follows; the copy keeps the walk safe.
    const std::vector<DriftTime*> current = users_;
    beating_ = beat;
    for (DriftTime* user : current) {
        if ((beat || user->fine()) && std::find(users_.begin(), users_.end(), user) != users_.end()) {
            user->follow(seconds_);
        }
    }
    beating_ = false;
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
