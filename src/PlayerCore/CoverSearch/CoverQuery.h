#pragma once
// CoverQuery: what is known of one media item when its album cover is searched.

#include <optional>
#include <string>

namespace quarl {

// What is known of one media item when its album cover is searched. A plain value.
struct CoverQuery {
    std::string title; // as the player shows it; may still begin with a track number
    std::optional<std::string> artist;
    std::optional<std::string> album;
    std::optional<double> duration; // seconds

    // The artist is no placeholder and the cleaned, folded title is not empty.
    bool isSearchable() const;
    // The album is present and does not fold to nothing.
    bool hasAlbum() const;

    bool operator==(const CoverQuery&) const = default;
};

} // namespace quarl
