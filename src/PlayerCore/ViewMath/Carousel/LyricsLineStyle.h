#pragma once
// LyricsLineStyle: which lyric line is current at a playback position, and how each row is drawn.

#include "PlayerCore/Lyrics/Lyrics.h"

#include <optional>
#include <string>

namespace quarl::LyricsLineStyle {

// A line becomes current this long before its time stamp.
inline constexpr double lead = 0.15;

// The current line at `position` seconds: the lyrics' index at position + 0.15 s.
std::optional<size_t> currentIndex(const Lyrics& lyrics, double position);

// How row `row` is drawn while `current` is the current line (none: nothing highlighted).
struct Row {
    bool bold = false;
    double sizeFactor = 1; // × the base font size
    double opacity = 1;
    double blur = 0; // points
    friend constexpr bool operator==(const Row&, const Row&) = default;
};
Row row(size_t row, std::optional<size_t> current);

// The text shown for a line: "♪" for an empty one.
std::string shownText(const std::string& text);

} // namespace quarl::LyricsLineStyle
