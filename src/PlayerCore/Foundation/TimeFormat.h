#pragma once
// TimeFormat: every time text shown to the user, and the reading of a typed time.

#include <optional>
#include <string>
#include <string_view>

namespace quarl {

// Every time text shown to the user, and the reading of a typed time.
namespace TimeFormat {

// "m:ss" below an hour, "h:mm:ss" from an hour on, from whole seconds rounded down;
// "--:--" for an absent, non-finite or negative time.
std::string clock(std::optional<double> seconds);
// "-" and the clock text of the time left; "--:--" without a position or a positive duration.
std::string remaining(std::optional<double> position, std::optional<double> duration);
// "mm:ss.mmm" below an hour, "h:mm:ss.mmm" from an hour on, to the millisecond (halves away from
// zero); "--:--.---" for an absent, non-finite or negative time.
std::string precise(std::optional<double> seconds);
// Reads "s", "m:s" or "h:m:s" (pieces may carry fractions; full-width colon and commas accepted).
// Nothing for anything else, for negative pieces, and for a total too large to be finite.
std::optional<double> parse(std::string_view text);

} // namespace TimeFormat

} // namespace quarl
