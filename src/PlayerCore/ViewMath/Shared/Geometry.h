#pragma once
// Geometry: the point and rectangle every view computation shares, in window points (origin top
// left, y down).

namespace quarl {

struct Point {
    double x = 0;
    double y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    constexpr double maxX() const { return x + width; }
    constexpr double maxY() const { return y + height; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

} // namespace quarl
