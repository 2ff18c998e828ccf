// ActionWatch: the controller's state signals, joined into one.
#include "Menus/ActionWatch.h"

#include "Menus/StateSignals.h"
#include "Player/PlayerController.h"

namespace quarl {

ActionWatch::ActionWatch(PlayerController& player, QObject* parent) : QObject(parent) {
    const QMetaMethod signal = QMetaMethod::fromSignal(&ActionWatch::changed);
    StateSignals::connectAll(player, this, signal, StateSignals::Cards::followed);
}

} // namespace quarl
