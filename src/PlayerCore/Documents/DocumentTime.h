#pragma once
// DocumentTime: points in time as the documents write them.

#include <chrono>

namespace quarl::DocumentTime {

// Points in time as the documents write them.
using TimePoint = std::chrono::system_clock::time_point;
double secondsSince1970(TimePoint time);
TimePoint fromSecondsSince1970(double seconds);
// Seconds since 2001-01-01 00:00:00 UTC, the play history's form.
double secondsSince2001(TimePoint time);
TimePoint fromSecondsSince2001(double seconds);

} // namespace quarl::DocumentTime
