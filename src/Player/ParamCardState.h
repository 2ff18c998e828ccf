#pragma once
// ParamCardState: what the controller keeps for the parameter card views (the card last announced
// as visible, the loop range being drawn) and the wiring that re-announces derived card values.

#include "Player/ParamCard.h"

#include <optional>
#include <utility>

namespace quarl {

class PlayerController;

// Made with the controller (a member), it connects the controller's own change signals to the
// derived ones: `visibleCardChanged` when the shown card differs, `loopCardChanged` when the loop
// card's chips or seam help may read differently.
struct ParamCardState {
    explicit ParamCardState(PlayerController* controller);

    // The visible card last announced.
    std::optional<ParamCard> announcedVisible;
    // The range being drawn on the seek bar (seconds, ordered), while there is one.
    std::optional<std::pair<double, double>> loopPreview;
};

} // namespace quarl
