// The floating window: the main window kept above other windows.
#include "Player/PlayerController.h"

namespace quarl {

void PlayerController::toggleFloating() {
    commands_.isFloating = !commands_.isFloating;
    emit isFloatingChanged();
    // The pinned mini window floats by itself: turning floating off leaves it above.
    emit windowAboveRequested(commands_.isFloating || commands_.isPinnedMini);
    if (commands_.isFloating) {
        hud_->show("pin.fill", "窗口置顶");
    } else {
        hud_->show("pin.slash", "取消置顶");
    }
}

void PlayerController::setPinnedMini(bool pinned) {
    if (assign(commands_.isPinnedMini, pinned, &PlayerController::cardModeInputsChanged)) {
        emit isPinnedMiniChanged();
    }
}

} // namespace quarl
