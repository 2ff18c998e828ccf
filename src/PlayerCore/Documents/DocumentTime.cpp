// DocumentTime: points in time as seconds since 1970 or since 2001, exact to the nanosecond.
#include "PlayerCore/Documents/DocumentTime.h"

#include "PlayerCore/Foundation/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quarl::DocumentTime {

namespace {

// Seconds relative to an epoch given in whole seconds since 1970. The whole seconds and the
// fraction are converted apart, so "1700000000.25" comes back as exactly that.
double secondsSince(TimePoint time, int64_t epoch) {
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    int64_t whole = ns / 1'000'000'000;
    int64_t fraction = ns % 1'000'000'000;
    if (fraction < 0) {
        fraction += 1'000'000'000;
        whole -= 1;
    }
    return static_cast<double>(whole - epoch) + static_cast<double>(fraction) / 1e9;
}

TimePoint fromSecondsSince(double seconds, int64_t epoch) {
    if (std::isnan(seconds)) {
        return TimePoint();
    }
    // The clock holds about ±292 years around 1970 in nanoseconds; clamp well inside that.
    constexpr double limit = 9.0e9;
    const double whole = std::floor(seconds);
    const double fraction = seconds - whole;
    const int64_t wholeSince1970 =
        clampToInt<int64_t>(std::clamp(whole + static_cast<double>(epoch), -limit, limit));
    const int64_t ns = wholeSince1970 * 1'000'000'000 + roundToInt<int64_t>(fraction * 1e9);
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::nanoseconds(ns)));
}

constexpr int64_t epoch2001Seconds = 978307200;

} // namespace

double secondsSince1970(TimePoint time) {
    return secondsSince(time, 0);
}

TimePoint fromSecondsSince1970(double seconds) {
    return fromSecondsSince(seconds, 0);
}

double secondsSince2001(TimePoint time) {
    return secondsSince(time, epoch2001Seconds);
}

TimePoint fromSecondsSince2001(double seconds) {
    return fromSecondsSince(seconds, epoch2001Seconds);
}

} // namespace quarl::DocumentTime
