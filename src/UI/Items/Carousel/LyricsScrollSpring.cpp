// LyricsScrollSpring: the lyrics list's spring scroll, announcing changes of offset and motion.
#include "UI/Items/Carousel/LyricsScrollSpring.h"

namespace quarl {

// Each public call notes offset and motion, changes the spring, then has announce compare, so a
// signal goes out only for a value that differs. The notes must come before the call on scroll_,
// or no change would show.
void LyricsScrollSpring::jump(double offset) {
    const double oldOffset = scroll_.offset();
    const bool wasMoving = scroll_.moving();
    scroll_.jump(offset);
    announce(oldOffset, wasMoving);
}

void LyricsScrollSpring::moveTo(double offset) {
    const double oldOffset = scroll_.offset();
    const bool wasMoving = scroll_.moving();
    scroll_.moveTo(offset);
    announce(oldOffset, wasMoving);
}

void LyricsScrollSpring::step(double seconds) {
    const double oldOffset = scroll_.offset();
    const bool wasMoving = scroll_.moving();
    scroll_.step(seconds);
    announce(oldOffset, wasMoving);
}

void LyricsScrollSpring::announce(double oldOffset, bool wasMoving) {
    // An exact comparison: a step that leaves the same double stays silent.
    if (scroll_.offset() != oldOffset) {
        emit offsetChanged();
    }
    if (scroll_.moving() != wasMoving) {
        emit movingChanged();
    }
}

} // namespace quarl
