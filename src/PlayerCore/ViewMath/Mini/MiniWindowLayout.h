#pragma once
// MiniWindowLayout: the pinned mini window's size and place, and the frames of the window's resize
// animation.

namespace quarl {

// A window frame in screen coordinates (points, y growing downwards).
struct WindowFrame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    friend constexpr bool operator==(const WindowFrame&, const WindowFrame&) = default;
};

namespace MiniWindowLayout {

inline constexpr double audioWidth = 452;
inline constexpr double audioHeight = 156;
inline constexpr double videoWidth = 520;
inline constexpr double margin = 24;
inline constexpr double miniMinWidth = 340;
inline constexpr double miniMinHeight = 152;
inline constexpr double normalMinWidth = 760;
inline constexpr double normalMinHeight = 520;
inline constexpr double animationSeconds = 0.34;
inline constexpr double animationDelay = 0.02;
inline constexpr double tickSeconds = 1.0 / 120;

// 452 × 156 for music; for video 520 wide and 520 / aspect high (at least 200), or 1040 high for
// an aspect below 0.5 (or not a number).
WindowFrame size(bool isVideo, double videoAspect);

// The frame of that size 24 points in from the bottom-right corner of the visible area.
WindowFrame placed(const WindowFrame& visibleArea, double width, double height);

// The animation's frame at progress p (0 … 1) from `from` to `to`, eased out (cubic): whole points
// snapped outwards while p < 1, exactly `to` at p ≥ 1.
WindowFrame animated(const WindowFrame& from, const WindowFrame& to, double p);

} // namespace MiniWindowLayout

} // namespace quarl
