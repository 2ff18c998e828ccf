// ParamCardState: what the controller keeps for the parameter card views and the wiring that
// re-announces the visible card.
#include "Player/ParamCardState.h"

#include "Player/PlayerController.h"

namespace quarl {

ParamCardState::ParamCardState(PlayerController* controller) {
    // The controller's QObject part exists already when its members are made.
    const auto visible = [controller] { controller->announceVisibleCard(); };
    QObject::connect(controller, &PlayerController::activeCardChanged, controller, visible);
    QObject::connect(controller, &PlayerController::hasMediaChanged, controller, visible);
}

} // namespace quarl
