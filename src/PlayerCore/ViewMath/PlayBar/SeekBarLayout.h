#pragma once
// SeekBarLayout: where the seek bar draws its progress, thumb, section marks, loop range and
// start marker, from the playback and loop state and the bar's width.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quarl::SeekBarLayout {

// A range of seconds (low, high) or a drawn range (start, end) in either order.
using Range = std::pair<double, double>;

struct Section {
    double start = 0;
    double end = 0;
    std::string label;
};

struct Inputs {
    double width = 0;
    std::optional<double> duration;
    double position = 0;
    std::optional<double> a;
    std::optional<double> b;
    bool loopCardOpen = false;
    bool hover = false;
    bool scrubbing = false;
    // The range being drawn or adjusted, in drawing order.
    std::optional<Range> temp;
    std::vector<Section> sections;
};

struct Mark {
    double x = 0;
    double width = 0;
    bool chorus = false; // drawn in the accent colour
    friend bool operator==(const Mark&, const Mark&) = default;
};

// Everything in points from the bar's leading edge; widths never negative.
struct Geometry {
    bool expanded = false;
    double trackHeight = 3;
    double progressWidth = 3;
    double thumbX = -6; // the thumb's left edge (12 pt across, centred on the progress end)
    // The range to show, ordered: the drawn one, else A–B when both are set.
    std::optional<Range> shownRange;
    // The plain range capsule while the loop card is closed.
    bool showsRange = false;
    double rangeX = 0;
    double rangeWidth = 0;
    // The loop range view with its handles (card open, or a range being drawn).
    bool showsRangeView = false;
    double rangeViewX = 0;
    double rangeViewWidth = 0;
    double rangeViewHeight = 0;
    // The 2-pt marker at A while the card is open and only A is set.
    bool showsStartMarker = false;
    double startMarkerX = 0;
    std::vector<Mark> marks;
    friend bool operator==(const Geometry&, const Geometry&) = default;
};

Geometry layout(const Inputs& in);

// A length moved onto the device-pixel grid, so that views change only when a pixel does.
double snap(double points, double devicePixelRatio);

} // namespace quarl::SeekBarLayout
