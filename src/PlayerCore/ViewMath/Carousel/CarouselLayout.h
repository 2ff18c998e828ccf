#pragma once
// CarouselLayout: the cover carousel's card size, slot width, visible index window and card transforms.

#include <optional>

namespace quarl {

// Measures of the cover carousel for the size offered to it (points).
namespace CarouselLayout {

// Poses are taken with this many cards visible on each side.
inline constexpr double visibleSide = 3.6;
// Cards exist this many whole cards either side of the position.
inline constexpr int windowReach = 4;
// A drag moves the carousel only after this much travel (points).
inline constexpr double dragThreshold = 3;

// floor(min(0.32 × width, 0.62 × height, 460)).
double side(double width, double height);
// Points of horizontal travel per card: 0.62 × side.
double slot(double side);

struct Range {
    int first = 0;
    int last = 0;
    friend constexpr bool operator==(const Range&, const Range&) = default;
};
// The indexes that have a card: max(floor(p) − 4, 0) … min(ceil(p) + 4, count − 1); none when empty.
std::optional<Range> visible(double position, int count);

// The centre card: less than half a card from the position and the centred index.
bool isCenter(int index, double position, int centeredIndex);

// The scale a card is drawn at: within 0.001 of 1 counts as exactly 1.
double drawnScale(double scale);
// Degrees of the card's turn about the vertical axis for a pose's rotation: −0.7 × rotationY.
double turnAngle(double rotationY);
// The perspective of that turn: 0.3 while it exceeds 0.01 degrees, else 0.
double turnPerspective(double angle);

} // namespace CarouselLayout

} // namespace quarl
