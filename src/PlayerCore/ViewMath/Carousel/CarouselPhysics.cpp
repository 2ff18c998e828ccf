// CarouselPhysics: the cover carousel's one-dimensional motion, measured in cards (card i is centred when
// the position equals i).
#include "PlayerCore/ViewMath/Carousel/CarouselPhysics.h"

#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/ViewMath/Shared/RubberBand.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quarl {

namespace {

constexpr double settleEpsilon = 0.0004;
// These three belong together: 60 steps of 1/240 s are exactly the longest tick of 0.25 s. A
// shorter step or a longer tick needs more sub-steps, or tick() would drop part of the time.
constexpr double subStep = 1.0 / 240;
constexpr double longestTick = 0.25;
constexpr int maxSubSteps = 60;
constexpr double velocityTimeConstant = 0.05;
constexpr double shortestSampleInterval = 1.0 / 480;
constexpr double restBeforeRelease = 0.08;
constexpr double overscrollVelocityFactor = 0.35;
constexpr double edgeBumpVelocity = 2.6;

int64_t nearest(double x) {
    return roundToInt<int64_t>(x);
}

int clampIndex(int64_t index, int maxIndex) {
    return static_cast<int>(std::min<int64_t>(maxIndex, std::max<int64_t>(index, 0)));
}

// Undoes the rubber band for a displayed overscroll y (cards, dimension 1).
double unband(double y) {
    // The limit of 0.999 keeps the divisor above zero for an overscroll of a whole card or more.
    return (1 / (1 - std::min(y, 0.999)) - 1) / RubberBand::coefficient;
}

} // namespace

CarouselPhysics::CarouselPhysics(int count, int index) : count_(std::max(count, 0)) {
    target_ = clampIndex(index, maxIndex());
    position_ = target_;
}

int CarouselPhysics::maxIndex() const {
    // 0 for an empty carousel as well as for a single card, so an index within this limit does not
    // prove that a card exists.
    return std::max(count_ - 1, 0);
}

int CarouselPhysics::centeredIndex() const {
    return clampIndex(nearest(position_), maxIndex());
}

void CarouselPhysics::setCount(int count, std::optional<int> keeping) {
    count_ = std::max(count, 0);
    const int kept = keeping.value_or(target_);
    // The target is clamped to the new count: target 8 with the count cut to 5 becomes 4.
    target_ = clampIndex(kept, maxIndex());
    // Only a resting carousel is moved at once. During a drag the finger keeps the position, and
    // during an animation tick() carries it on to the new target.
    if (!isDragging_ && !isAnimating_) {
        position_ = target_;
    }
}

void CarouselPhysics::beginDrag(double time) {
    isDragging_ = true;
    isAnimating_ = false;
    const double m = maxIndex();
    if (position_ < 0) {
        // drag() applies the rubber band to the raw position on every call, so a carousel caught
        // while overscrolled must first have the band removed. Starting from the displayed
        // position would band it twice and make the cards jump.
        rawDragPosition_ = -unband(-position_);
    } else if (position_ > m) {
        rawDragPosition_ = m + unband(position_ - m);
    } else {
        rawDragPosition_ = position_;
    }
    // Smoothing starts from the current speed, so catching a moving carousel does not begin at
    // zero.
    smoothedVelocity_ = velocity_;
    lastSampleTime_ = time;
}

void CarouselPhysics::drag(double deltaCards, double time) {
    if (!isDragging_) {
        return;
    }
    rawDragPosition_ += deltaCards;
    const double next = RubberBand::clamp(rawDragPosition_, 0, maxIndex(), 1);
    if (lastSampleTime_) {
        // The lower limit prevents a division by zero when two samples carry the same time, and
        // caps the speed that very close samples can produce.
        const double dt = std::max(time - *lastSampleTime_, shortestSampleInterval);
        const double sampled = (next - position_) / dt;
        // The weight follows the elapsed time, which makes the smoothing largely independent of
        // the event rate: a gap of 1/60 s moves the velocity about 28 % of the way to the sample,
        // one of 0.05 s about 63 %.
        smoothedVelocity_ += (sampled - smoothedVelocity_) * (1 - std::exp(-dt / velocityTimeConstant));
    }
    lastSampleTime_ = time;
    position_ = next;
    velocity_ = smoothedVelocity_;
}

void CarouselPhysics::endDrag(double time) {
    if (!isDragging_) {
        return;
    }
    isDragging_ = false;
    if (lastSampleTime_ && time - *lastSampleTime_ > restBeforeRelease) {
        smoothedVelocity_ = 0; // the finger rested before lifting
    }
    double v = smoothedVelocity_;
    const double p = position_;
    const int m = maxIndex();
    double projection = 0;
    // Released past an end, the throw is not projected and only 35 % of the speed is kept, so the
    // carousel returns to the end card without a strong swing.
    if (p < 0 || p > m) {
        v *= overscrollVelocityFactor;
    } else {
        projection = v * projectionTime_;
    }
    const int64_t projected = nearest(p + projection);
    const int64_t base = nearest(p);
    // The fling limit counts from the card nearest at release. It is computed in 64 bits, and
    // clampIndex then brings the result back into the range of cards.
    const int64_t limited =
        std::min<int64_t>(base + maxFlingCards_, std::max<int64_t>(base - maxFlingCards_, projected));
    target_ = clampIndex(limited, m);
    velocity_ = v;
    params_ = SpringParameters::carouselSnap;
    isAnimating_ = true;
}

void CarouselPhysics::jump(int index, bool gentle) {
    target_ = clampIndex(index, maxIndex());
    params_ = gentle ? SpringParameters::carouselJump : SpringParameters::carouselSnap;
    // Ends a running drag, so later drag() and endDrag() calls do nothing until the next
    // beginDrag(). velocity_ is left alone, so the spring takes over the motion already under way.
    isDragging_ = false;
    isAnimating_ = true;
}

void CarouselPhysics::bumpEdge(int direction) {
    const int sign = (direction > 0) - (direction < 0);
    // Only the velocity changes; target_ stays, so the spring swings the carousel out and brings
    // it back. A direction of 0 adds nothing.
    velocity_ += edgeBumpVelocity * sign;
    isAnimating_ = true;
}

bool CarouselPhysics::tick(double dt) {
    // While a drag runs, drag() alone moves the position; the result stays true so that the caller
    // keeps ticking. At rest it is false.
    if (!isAnimating_ || isDragging_) {
        return isAnimating_ || isDragging_;
    }
    // Time beyond the limit is dropped, not caught up: after a pause of 1 s the motion advances by
    // 0.25 s.
    double remaining = std::min(dt, longestTick);
    const double goal = target_;
    for (int i = 0; i < maxSubSteps && remaining > 0; ++i) {
        const double h = std::min(remaining, subStep);
        const SpringState next = Spring::step({position_, velocity_}, goal, params_, h);
        position_ = next.value;
        velocity_ = next.velocity;
        remaining -= h;
    }
    if (Spring::isSettled({position_, velocity_}, goal, settleEpsilon)) {
        // Lands on the whole index exactly, so no small remainder stays in the position that the
        // next drag starts from.
        position_ = goal;
        velocity_ = 0;
        isAnimating_ = false;
        return false;
    }
    return true;
}

} // namespace quarl
