#pragma once
// PlayerBinding: the controller a view's item or model reads, with the connections it holds to it.

#include "Player/PlayerController.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

namespace quarl {

// Reads as the controller (none once it is gone). Turning to another controller, or to none, cuts
// every connection kept for the one before, so its holder never hears two controllers.
class PlayerBinding {
public:
    operator PlayerController*() const { return player_; }
    PlayerController* operator->() const { return player_; }

    // Cuts the kept connections and takes `player`; false, with nothing cut, when it is the one held.
    bool rebind(PlayerController* player);
    // Keeps a connection to the controller, cut at the next rebind.
    PlayerBinding& operator<<(QMetaObject::Connection connection) {
        connections_ << connection;
        return *this;
    }

private:
    QPointer<PlayerController> player_;
    QList<QMetaObject::Connection> connections_;
};

} // namespace quarl
