#pragma once
// EQBandAreaLayout: where the equalizer's band area puts its plot, faders and value pill.

#include "PlayerCore/ViewMath/Shared/Geometry.h"

namespace quarl::EQBandAreaLayout {

using quarl::Rect;

// The plot inside an area of `width` × `height`: 86 from the left, 32 from the top, 24 kept free
// on the right and below, never smaller than 10 × 10.
Rect plot(double width, double height);
// One band column of the plot for `bands` faders.
double columnWidth(const Rect& plot, int bands);
// The height of gain `g` in the plot: +12 dB at its top, −12 dB at its bottom.
double gainY(const Rect& plot, double g);
// Position of band i of n along the palette (0 … 1; a single band is 0).
double colourPosition(int i, int n);
// 32 bands caption every other fader (from the first); 16 bands caption every fader.
bool showsLabel(int i, int bands);
// The value pill's centre over band k with gain g: over the column's middle, kept 58 from the plot's
// edges (the right limit wins when both cannot hold), and 22 above the knob but not above 12.
double pillCentreX(const Rect& plot, int bands, int k);
double pillCentreY(const Rect& plot, double g);

} // namespace quarl::EQBandAreaLayout
