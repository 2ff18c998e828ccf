#pragma once
// CarouselPhysics: the cover carousel's one-dimensional motion, measured in cards (card i is centred when
// the position equals i).

#include "PlayerCore/ViewMath/Shared/Spring.h"

#include <optional>

namespace quarl {

// The cover carousel's one-dimensional motion, measured in cards (card i is centred when the position
// equals i). A drag bends past the first and last card with the rubber band, a release projects the
// fling forward within limits, and a damped spring then carries the position onto a whole card.
class CarouselPhysics {
public:
    CarouselPhysics(int count, int index);

    int count() const { return count_; }
    double position() const { return position_; }
    double velocity() const { return velocity_; } // cards per second
    int target() const { return target_; }
    bool isDragging() const { return isDragging_; }
    bool isAnimating() const { return isAnimating_; }
    // The spring the next ticks use.
    const SpringParameters& params() const { return params_; }

    // Seconds of travel a release velocity is projected over.
    double projectionTime() const { return projectionTime_; }
    void setProjectionTime(double seconds) { projectionTime_ = seconds; }
    // How many cards one fling may move at most.
    int maxFlingCards() const { return maxFlingCards_; }
    void setMaxFlingCards(int cards) { maxFlingCards_ = cards; }

    // The last card's index, 0 for an empty carousel.
    int maxIndex() const;
    // The card nearest the position (halves away from zero), limited to the cards.
    int centeredIndex() const;

    // A new number of cards; the kept card (the current target when absent) becomes the target,
    // and at rest the position jumps there.
    void setCount(int count, std::optional<int> keeping);

    // The drag gesture, with the media clock's time in seconds.
    void beginDrag(double time);
    void drag(double deltaCards, double time);
    void endDrag(double time);

    // Animate to a card; the current velocity is kept so that a jump during a fling bends it.
    void jump(int index, bool gentle);
    // A push at an end of the queue: the spring carries the carousel a little way and back.
    void bumpEdge(int direction);
    // Advances the spring by one frame of `dt` seconds; returns whether anything still moves.
    bool tick(double dt);

private:
    int count_ = 0;
    double position_ = 0;
    double velocity_ = 0;
    int target_ = 0;
    bool isDragging_ = false;
    bool isAnimating_ = false;
    double rawDragPosition_ = 0;
    SpringParameters params_ = SpringParameters::carouselSnap;
    std::optional<double> lastSampleTime_;
    double smoothedVelocity_ = 0;
    double projectionTime_ = 0.16;
    int maxFlingCards_ = 8;
};

} // namespace quarl
