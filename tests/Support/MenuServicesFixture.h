#pragma once
// The menus' services of a test's controller, made as the composition root makes them: one set
// per controller (its child), handed to the key monitor and to every engine that shows its views.

#include "Menus/MenuServices.h"
#include "Player/PlayerController.h"
#include "System/Time/SystemClock.h"
#include "UI/Items/Shortcuts/MenuServicesSlot.h"

#include <QQmlEngine>

namespace quarl::testing {

// The controller's services; the first call makes them (a test stands in for the composition root).
inline MenuServices& menuServices(PlayerController& player) {
    if (auto* made = player.findChild<MenuServices*>(QString(), Qt::FindDirectChildrenOnly)) {
        return *made;
    }
    return *new MenuServices(player, SystemClock::shared(), &player);
}

// The registry the key monitor of a test takes.
inline ShortcutRegistry& shortcuts(PlayerController& player) {
    return menuServices(player).shortcuts();
}

// Gives `engine` the controller's services before it loads a view of it.
inline void giveMenuServices(QQmlEngine& engine, PlayerController& player) {
    MenuServicesSlot::give(engine, menuServices(player));
}

} // namespace quarl::testing
