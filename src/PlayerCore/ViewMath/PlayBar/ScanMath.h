#pragma once
// ScanMath: the numbers of hold-to-scan.

#include <optional>
#include <vector>

// The numbers of hold-to-scan: holding the previous or next button (or an arrow key) fades the volume
// out, seeks repeatedly at a speed that grows the longer the button is held, and fades back in.
namespace quarl::ScanMath {

inline constexpr double holdThreshold = 0.35; // seconds held before a press becomes a scan
inline constexpr double tick = 0.1;           // seconds between two scan seeks
inline constexpr int fadeOutSteps = 24;
inline constexpr int fadeInSteps = 28;
inline constexpr double fadeStep = 0.005; // seconds between two volume steps

// Seconds of media per second after the button has been held `held` seconds: 2, 4, 8, 16, then 32.
double rate(double held);

// Engine volumes (0 … 100) to set one after the other: even steps of the cube of the volume, not
// repeating the start and ending on `to`. At least one value.
std::vector<double> fadeVolumes(double from, double to, int steps);

// The scan target bounded to the track; a scan never seeks into the last half second.
double clamp(double time, std::optional<double> duration);

} // namespace quarl::ScanMath
