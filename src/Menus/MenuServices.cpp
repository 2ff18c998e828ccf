// MenuServices: the three services, each made for the one controller.
#include "Menus/MenuServices.h"

#include "Player/PlayerController.h"

namespace quarl {

MenuServices::MenuServices(PlayerController& player, Clock& clock, QObject* parent)
    : QObject(parent), player_(&player), shortcuts_(player), refresher_(player, clock), watch_(player) {}

PlayerController* MenuServices::player() const {
    return player_;
}

} // namespace quarl
