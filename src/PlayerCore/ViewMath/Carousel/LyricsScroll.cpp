// LyricsScroll: the lyrics list's spring toward the current line.
#include "PlayerCore/ViewMath/Carousel/LyricsScroll.h"

#include <cmath>

namespace quarl {

void LyricsScroll::jump(double offset) {
    state_ = {offset, 0};
    target_ = offset;
    moving_ = false;
}

void LyricsScroll::moveTo(double offset) {
    target_ = offset;
    // A new target already close enough, with little speed left, is taken at once below, so no
    // frames are needed.
    moving_ = !Spring::isSettled(state_, target_, restDistance);
    if (!moving_) {
        state_ = {target_, 0};
    }
}

bool LyricsScroll::step(double dt) {
    if (!moving_ || !(dt > 0)) {
        return moving_;
    }
    state_ = Spring::step(state_, target_, spring, dt);
    // The second test ends the motion on the target even when the spring's value has become
    // infinite or NaN.
    if (Spring::isSettled(state_, target_, restDistance) || !std::isfinite(state_.value)) {
        state_ = {target_, 0};
        moving_ = false;
    }
    return moving_;
}

} // namespace quarl
