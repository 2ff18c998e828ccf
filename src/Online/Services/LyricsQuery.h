#pragma once
// LyricsQuery: what the online lyrics lookup is told of one track.

#include <optional>
#include <string>

namespace quarl {

// What the online lyrics lookup is told of one track.
struct LyricsQuery {
    std::string title;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::optional<double> duration; // seconds
};

} // namespace quarl
