// The band area's places.
#include "PlayerCore/ViewMath/Equalizer/EQBandAreaLayout.h"

#include <algorithm>

namespace quarl::EQBandAreaLayout {

Rect plot(double width, double height) {
    return {86, 32, std::max(width - 86 - 24, 10.0), std::max(height - 32 - 24, 10.0)};
}

// Counting at least one band keeps the division off zero.
double columnWidth(const Rect& plot, int bands) { return plot.width / std::max(bands, 1); }

// The y axis grows downward, hence the 1 − …: gain 0 lands on the middle, +6 a quarter of the way
// down.
double gainY(const Rect& plot, double g) { return plot.y + plot.height * (1 - (g + 12) / 24); }

double colourPosition(int i, int n) { return double(i) / std::max(n - 1, 1); }

bool showsLabel(int i, int bands) { return bands != 32 || i % 2 == 0; }

double pillCentreX(const Rect& plot, int bands, int k) {
    const double x = plot.x + columnWidth(plot, bands) * (k + 0.5);
    // The right limit is applied last, so it decides when the plot is narrower than 116.
    return std::min(std::max(x, plot.x + 58), plot.maxX() - 58);
}

double pillCentreY(const Rect& plot, double g) { return std::max(gainY(plot, g) - 22, 12.0); }

} // namespace quarl::EQBandAreaLayout
