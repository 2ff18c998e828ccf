#pragma once
// PlaylistLibrary: all of the user's playlists with the rules for naming, filling, ordering and refreshing
// them.

#include "PlayerCore/Documents/UserPlaylist.h"
#include "PlayerCore/Documents/DocumentTime.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// All of the user's playlists with the rules for naming, filling, ordering and refreshing them.
// Entries are identified by their path (MediaItem::id); canonically equivalent texts are equal,
// letter case counts. Every operation that takes an id works on the first playlist with that id
// and does nothing (false, 0 or nothing) when there is none.
struct PlaylistLibrary {
    static constexpr size_t maxNameLength = 40; // user-perceived characters

    int64_t version = 1;
    std::vector<UserPlaylist> lists; // in the user's order, new lists at the end

    std::optional<size_t> index(std::string_view id) const;
    std::optional<UserPlaylist> list(std::string_view id) const;

    // "歌单 n" for the smallest n from 1 that no playlist is named.
    std::string defaultName() const;
    // Line feeds become blanks, white space is trimmed, the rest is cut to 40 characters; nothing
    // when the result is empty.
    static std::optional<std::string> clean(std::string_view name);

    // Appends a new playlist (items kept once per path, first occurrence) and returns its id.
    std::string create(const std::optional<std::string>& name, const std::vector<MediaItem>& items,
                       DocumentTime::TimePoint now);
    // True only when the cleaned name is not empty and differs from the current one.
    bool rename(std::string_view id, std::string_view name);
    // Removes the playlist and returns it.
    std::optional<UserPlaylist> deletePlaylist(std::string_view id);
    // Appends the items whose path is neither in the playlist nor earlier in `items`; returns how
    // many were appended.
    int add(const std::vector<MediaItem>& items, std::string_view id);
    void remove(int at, std::string_view from);
    // `to` is a destination offset from 0 to count, counted before the move.
    void move(int from, int to, std::string_view in);
    // Replaces every entry with the item's path, in every playlist, by the item.
    void refresh(const MediaItem& item);

    bool operator==(const PlaylistLibrary&) const = default;

    nlohmann::json toJson() const;
    static std::optional<PlaylistLibrary> fromJson(const nlohmann::json& json);
};

} // namespace quarl
