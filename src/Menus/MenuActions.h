#pragma once
// MenuActions: how the catalogue's builders make the command of an item.

#include <QPointer>

#include <functional>
#include <utility>

namespace quarl {

class PlayerController;

namespace MenuActions {

// An action holding the controller weakly: it does nothing once the controller is gone.
template <typename Body> std::function<void()> on(PlayerController& c, Body body) {
    return [player = QPointer<PlayerController>(&c), body = std::move(body)]() {
        if (player) {
            body(*player);
        }
    };
}

} // namespace MenuActions

} // namespace quarl
