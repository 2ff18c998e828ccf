// LyricsLineStyle: which lyric line is current at a playback position, and how each row is drawn.
#include "PlayerCore/ViewMath/Carousel/LyricsLineStyle.h"

#include <algorithm>

namespace quarl::LyricsLineStyle {

std::optional<size_t> currentIndex(const Lyrics& lyrics, double position) { return lyrics.index(position + lead); }

Row row(size_t row, std::optional<size_t> current) {
    if (!current) {
        return {false, 1, 0.8, 0};
    }
    if (row == *current) {
        return {true, 1.12, 1, 0};
    }
    const double distance = static_cast<double>(row > *current ? row - *current : *current - row);
    return {false, 1, 0.38, std::min(distance / 4, 1.2)};
}

std::string shownText(const std::string& text) { return text.empty() ? std::string("\u266A") : text; }

} // namespace quarl::LyricsLineStyle
