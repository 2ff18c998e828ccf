// ActionWatch: the controller's state signals, joined into one.
#include "Menus/ActionWatch.h"

#include "Menus/StateSignals.h"
#include "Player/PlayerController.h"

namespace quarl {

ActionWatch& ActionWatch::of(PlayerController& player) {
    if (auto* existing = player.findChild<ActionWatch*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *existing;
    }
    return *new ActionWatch(player);
}

ActionWatch::ActionWatch(PlayerController& player) : QObject(&player) {
    const QMetaMethod signal = QMetaMethod::fromSignal(&ActionWatch::changed);
    StateSignals::connectAll(player, this, signal, StateSignals::Cards::followed);
}

} // namespace quarl
