// Context menus: the state the menus read that the controller does not keep as a field.
#include "Player/PlayerController.h"

namespace quarl {

bool PlayerController::windowIsFullScreen() const {
    if (env_.window && env_.window->exists()) {
        return env_.window->isFullScreen();
    }
    return commands_.windowFullScreen;
}

} // namespace quarl
