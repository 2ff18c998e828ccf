// ParamCardState: what the controller keeps for the parameter card views and the wiring that
// re-announces derived card values.
#include "Player/ParamCardState.h"

#include "Player/PlayerController.h"

namespace quarl {

ParamCardState::ParamCardState(PlayerController* controller) {
    // The controller's QObject part exists already when its members are made.
    const auto visible = [controller] { controller->announceVisibleCard(); };
    QObject::connect(controller, &PlayerController::activeCardChanged, controller, visible);
    QObject::connect(controller, &PlayerController::hasMediaChanged, controller, visible);
    const auto loopCard = [controller] { emit controller->loopCardChanged(); };
    for (auto signal : {&PlayerController::abLoopChanged, &PlayerController::loopSeamAlignChanged,
                        &PlayerController::loopSeamInfoChanged, &PlayerController::sectionsChanged,
                        &PlayerController::analyzingSectionsChanged, &PlayerController::queueChanged}) {
        QObject::connect(controller, signal, controller, loopCard);
    }
}

} // namespace quarl
