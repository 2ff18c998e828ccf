#pragma once
// AmbientField: the colours and drift of the ambient background's field, point by point.

#include "PlayerCore/ViewMath/Shared/Geometry.h"

#include <array>

// The ambient background's field (without its picture and grain): the palette's primary colour,
// three soft radial blobs drifting slowly there and back, a vertical shade and a vignette. Points
// have their origin at the top left of the field, y growing downward; colours are premultiplied,
// each channel 0 … 1.
namespace quarl::AmbientField {

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

struct Rgba {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 0;
};

using quarl::Point;

// What the field shows: its size, the palette's primary (painted unless a picture lies under the
// field), the three blob colours (secondary, tertiary, accent), the light or dark shade and
// vignette, and the drift time in seconds.
struct Field {
    double width = 0;
    double height = 0;
    Rgb primary;
    bool paintsPrimary = true;
    std::array<Rgb, 3> blobs;
    bool light = false;
    double time = 0;
};

// Ease in and out (the cubic Bézier 0.42, 0, 0.58, 1) of a fraction 0 … 1.
double ease(double fraction);

// Where blob `index` (0 … 2) is at `time` seconds: it moves from its start to its end offset and
// back, each way in its own duration, eased; the centre of a field of that size in points.
Point centre(int index, double time, double width, double height);

// The farthest any blob moves between two times, in points.
double largestMove(double from, double to, double width, double height);

// Where the three blobs of a field are and how far they reach, in points.
struct Placement {
    std::array<Point, 3> centres;
    std::array<double, 3> radii;
};
Placement place(const Field& field);

// The premultiplied colour of the field at a point; the placement of that field saves working it
// out again for every point.
Rgba colourAt(const Field& field, const Placement& placement, Point p);
Rgba colourAt(const Field& field, Point p);

} // namespace quarl::AmbientField
