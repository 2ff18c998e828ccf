#pragma once
// CardPose: the on-screen pose of one carousel card, from its distance to the current position.

namespace quarl {

// The on-screen pose of one carousel card, from its distance to the current position.
struct CardPose {
    double x = 0; // horizontal offset in card sides, positive to the right
    double scale = 1;
    double rotationY = 0; // degrees about the vertical axis
    double zIndex = 0;    // stacking order, higher in front
    double dim = 0;       // black overlay opacity, 0 … 0.54
    double blur = 0;      // blur radius in points, 0 … 3.2
    double opacity = 1;
    double lift = 1; // 1 for the centred card, 0 from one card away

    friend constexpr bool operator==(const CardPose&, const CardPose&) = default;

    // The pose of a card whose index minus the current position is `relative`, with `visibleSide`
    // cards visible on each side (the last of them fading out).
    static CardPose pose(double relative, double visibleSide);
};

} // namespace quarl
