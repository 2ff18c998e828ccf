// PlayerBinding: the controller a view's item or model reads, with the connections it holds to it.
#include "UI/Items/Shared/PlayerBinding.h"

namespace quarl {

bool PlayerBinding::rebind(PlayerController* player) {
    if (player_ == player) {
        return false;
    }
    for (const QMetaObject::Connection& connection : connections_) {
        QObject::disconnect(connection);
    }
    connections_.clear();
    player_ = player;
    return true;
}

} // namespace quarl
