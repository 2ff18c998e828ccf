// VideoPlacement: slot choice, the shown test, the stage's slot and the swipe out of the stage.
#include "PlayerCore/ViewMath/Stage/VideoPlacement.h"

#include <cmath>

namespace quarl::VideoPlacement {

// Chooses which slot carries the video surface, whether it may be seen, how a stage's picture
// fits, and when a swipe leaves the stage. Slot geometry and decoration come from VideoLayout,
// with a non-finite aspect first replaced by 0. Only Swipe keeps state between calls, so its
// events must arrive in order, starting with one flagged as began.
StageSlot stageSlot(double width, double height, double aspect, bool mini, bool fullScreen) {
    StageSlot slot;
    slot.fit = VideoLayout::fitted(width, height, std::isfinite(aspect) ? aspect : 0);
    slot.radius = VideoLayout::stageCornerRadius(fullScreen, mini);
    slot.borderOpacity = VideoLayout::showsDecorativeBorder(fullScreen, mini) ? 1 : 0;
    return slot;
}

std::optional<std::size_t> chooseSlot(const std::vector<bool>& slotMini, bool pinnedMini) {
    if (slotMini.empty()) {
        return std::nullopt;
    }
    for (std::size_t i = slotMini.size(); i-- > 0;) {
        if (slotMini[i] == pinnedMini) {
            return i;
        }
    }
    return slotMini.size() - 1;
}

bool surfaceShown(bool isVideo, bool pinnedMini, bool stageDismissed, bool nowPlaying, bool queueHasItems) {
    return isVideo && (pinnedMini || (!stageDismissed && nowPlaying && queueHasItems));
}

bool Swipe::step(double dx, double dy, bool began, bool ended) {
    bool leaves = false;
    if (began) {
        accum = 0;
        done = false;
    }
    // Mostly vertical events add nothing. Horizontal deltas of 30, 30 and 15 sum to 75 and leave
    // on the third.
    if (!done && std::fabs(dy) <= std::fabs(dx)) {
        accum += dx;
        if (std::fabs(accum) > exitDistance) {
            done = true;
            leaves = true;
        }
    }
    // The done flag survives the end, so later events without a new began cannot leave a second
    // time.
    if (ended) {
        accum = 0;
    }
    return leaves;
}

} // namespace quarl::VideoPlacement
