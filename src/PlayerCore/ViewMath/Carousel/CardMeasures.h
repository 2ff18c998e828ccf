#pragma once
// CardMeasures: the measures of one carousel cover card, from its side and pose.

namespace quarl {

// The measures of a cover card of `side` points (heights, radii, margins, text sizes).
struct CardMeasures {
    double side = 0;
    double height = 0;      // floor(1.17 × side)
    double radius = 0;      // floor(0.085 × side)
    double margin = 0;      // floor(0.045 × side)
    double coverSide = 0;   // side − 2 × margin
    double coverRadius = 0; // 0.62 × radius
    double rise = 0;        // floor(0.035 × side): how far a lifted card rises
    double titleSize = 0;   // max(0.042 × side, 12.5)
    double artistSize = 0;  // max(0.03 × side, 10.5)
    double badgePadding = 0; // margin + 8

    static CardMeasures forSide(double side);

    friend constexpr bool operator==(const CardMeasures&, const CardMeasures&) = default;
};

// The card's shadow for its pose's lift and whether it is lifted.
struct CardShadow {
    double opacity = 0;
    double radius = 0;
    double offsetY = 0;

    static CardShadow of(double lift, bool lifted);
    friend constexpr bool operator==(const CardShadow&, const CardShadow&) = default;
};

// The sheen band's gradient stops as the card moves sideways.
struct CardSheen {
    double clearBefore = 0; // max(s + 0.18, 0) clamped to 0…1
    double peak = 0;        // s + 0.28 clamped to 0…1
    double clearAfter = 0;  // s + 0.38 clamped to 0…1

    static CardSheen of(double poseX);
    friend constexpr bool operator==(const CardSheen&, const CardSheen&) = default;
};

// The tilt towards the pointer, in degrees: tx about the vertical axis, ty about the horizontal one.
struct CardTilt {
    double tx = 0;
    double ty = 0;

    // `hoverX`/`hoverY` are unit coordinates of the pointer on the card; `hovering` false when none.
    static CardTilt of(bool hovering, double hoverX, double hoverY, bool isCenter, bool lifted);
    friend constexpr bool operator==(const CardTilt&, const CardTilt&) = default;
};

namespace CardLook {
// The captions fade on side cards: 0.35 + 0.65 × lift.
double captionOpacity(double lift);
// The reflection: none while lifted, else 0.35 + 0.65 × lift.
double reflectionOpacity(double lift, bool lifted);
// Whether the reflection is drawn at all: art exists and the pose's opacity exceeds 0.05.
bool drawsReflection(bool hasArt, double poseOpacity);
// The blur of a pose: its radius when it exceeds 0.01, else 0.
double blurRadius(double poseBlur);
// The breathing ring's strength: 0.75 + 0.25 × lift.
double ringIntensity(double lift);
// A flip face's own turn (degrees) and whether it shows, for the card's flip angle.
double faceTurn(double angle, bool isBack);
bool faceShows(double angle, bool isBack);
} // namespace CardLook

} // namespace quarl
