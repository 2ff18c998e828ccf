#pragma once
// ThemeSurface: what the main window draws of its theme, read from the X screen: the mean colour of
// the bare background on the window's left and right sides (beside the cards, between the top bar
// and the play bar), where only the ambient layers lie.

#include "PlayerCore/Style/RGB.h"

#include <array>
#include <string>

class QQuickWindow;

namespace quarl::selftest {

struct ThemeSurface {
    bool found = false;        // the window is on a screen and both sides were read
    std::array<RGB, 2> sides;  // left, right

    // Reads both sides of `window` from the screen.
    static ThemeSurface read(QQuickWindow* window);

    // How far (in 0…255 levels) the side lies from the nearest colour the background can blend from
    // the base and one of the lights: the distance to the nearer of the segments base–light.
    static double distanceToBlend(const RGB& side, const RGB& base, const std::array<RGB, 2>& lights);
    // Whether both sides lie within `tolerance` levels of the palette's blends.
    bool drawsPalette(const RGB& base, const std::array<RGB, 2>& lights, double tolerance) const;
    // The largest change of one channel on either side between two reads, in levels.
    static double largestChange(const ThemeSurface& a, const ThemeSurface& b);

    // "左 #RRGGBB 右 #RRGGBB", or "读不到" when not found.
    std::string text() const;
};

} // namespace quarl::selftest
