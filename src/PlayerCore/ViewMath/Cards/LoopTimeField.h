#pragma once
// LoopTimeField: the rules of one loop point's time field (what it shows, which typed times it
// accepts, how far a wheel step moves the point).

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quarl::LoopTimeField {

// The range being drawn on the seek bar, in seconds, while there is one.
using Preview = std::optional<std::pair<double, double>>;

// The point the field shows: the preview's lower (A) or upper (B) bound while a range is being
// drawn, else A or B itself.
std::optional<double> shownValue(bool start, std::optional<double> a, std::optional<double> b,
                                 Preview preview);

// The field's text for a point: "mm:ss.mmm" (or "h:mm:ss.mmm"), empty while the point is unset so
// that the placeholder shows.
std::string displayText(std::optional<double> value);

// A typed time the field sends: it reads as a time ("mm:ss.ms", "hh:mm:ss" or seconds, full-width
// colons and commas allowed), is finite, not negative and at most 1 ms past the end when the
// duration is known. None means the entry is refused.
std::optional<double> acceptedTime(std::string_view text, std::optional<double> duration);

// How far one wheel step moves the point: 0.01 s with Alt held, else 0.1 s.
double wheelStep(bool altHeld);

} // namespace quarl::LoopTimeField
