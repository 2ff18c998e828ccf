#pragma once
// ParamCardState: what the controller keeps for the parameter card views (the card last announced
// as visible) and the wiring that re-announces it.

#include "Player/ParamCard.h"

#include <optional>

namespace quarl {

class PlayerController;

// Made with the controller (a member), it connects the controller's own change signals to the
// derived one: `visibleCardChanged` when the shown card differs.
struct ParamCardState {
    explicit ParamCardState(PlayerController* controller);

    // The visible card last announced.
    std::optional<ParamCard> announcedVisible;
};

} // namespace quarl
