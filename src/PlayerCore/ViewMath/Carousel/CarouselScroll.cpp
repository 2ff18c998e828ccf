// CarouselScroll: what one scroll event over the carousel does: a wheel step, a swipe's drag, or nothing.
#include "PlayerCore/ViewMath/Carousel/CarouselScroll.h"

#include <cmath>

namespace quarl {

CarouselScroll::Outcome CarouselScroll::feed(const Event& event, double now, double slot, bool inside) {
    Outcome out;
    if (!inside && !active_) {
        return out;
    }
    if (!event.precise) {
        const double d = std::abs(event.dx) > std::abs(event.dy) ? event.dx : event.dy;
        if (std::abs(d) > 0.1 && now - wheelLock_ > wheelInterval) {
            wheelLock_ = now;
            out.step = d < 0 ? 1 : -1;
        }
        out.swallow = true;
        return out;
    }
    if (event.phase == Phase::momentum) {
        out.swallow = true;
        return out;
    }
    // Without phases a precise event counts as a change of the swipe under way.
    const Phase phase = event.phase == Phase::none ? Phase::changed : event.phase;
    if (phase == Phase::began || (!active_ && phase == Phase::changed)) {
        if (std::abs(event.dy) * 0.8 <= std::abs(event.dx) || active_) {
            active_ = true;
            out.beginDrag = true;
        } else {
            return out;
        }
    }
    if (active_) {
        if ((phase == Phase::changed || phase == Phase::began) && slot > 0) {
            out.dragCards = -event.dx / slot;
        }
        if (phase == Phase::ended || phase == Phase::cancelled) {
            active_ = false;
            out.endDrag = true;
        }
    }
    out.swallow = active_;
    return out;
}

CarouselScroll::Outcome CarouselScroll::endSwipe() {
    Outcome out;
    if (active_) {
        active_ = false;
        out.endDrag = true;
    }
    return out;
}

} // namespace quarl
