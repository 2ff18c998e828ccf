#pragma once
// CarouselScroll: what one scroll event over the carousel does: a wheel step, a swipe's drag, or nothing.

#include <optional>

namespace quarl {

// The carousel's scroll rule. Mouse wheels step at most one card per 0.09 s; trackpad swipes drag
// the carousel by their horizontal travel (one card per slot width); momentum is swallowed, since
// the carousel's own spring gives the fling.
class CarouselScroll {
public:
    enum class Phase { none, began, changed, ended, cancelled, momentum };

    struct Event {
        bool precise = false; // trackpad (pixel deltas) rather than wheel notches
        double dx = 0;
        double dy = 0;
        Phase phase = Phase::none;
    };

    // What the carousel does with the event, in this order: begin a drag, move it, end it, step.
    struct Outcome {
        bool swallow = false;
        bool beginDrag = false;
        std::optional<double> dragCards;
        bool endDrag = false;
        int step = 0; // −1, 0 or +1
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    static constexpr double wheelInterval = 0.09;

    // One event at media time `now`, with `slot` points of travel per card. `inside` says the
    // pointer is over the carousel; events outside pass unless a swipe is being followed.
    Outcome feed(const Event& event, double now, double slot, bool inside);

    // A swipe whose end never came (the platform reported no phases) is ended here.
    Outcome endSwipe();

    bool active() const { return active_; }
    double wheelLock() const { return wheelLock_; }

private:
    bool active_ = false;
    double wheelLock_ = 0;
};

} // namespace quarl
