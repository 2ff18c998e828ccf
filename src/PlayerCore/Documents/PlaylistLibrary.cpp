// PlaylistLibrary: all of the user's playlists with the rules for naming, filling, ordering and refreshing
// them.
#include "PlayerCore/Documents/PlaylistLibrary.h"

#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Foundation/Uuid.h"
#include "PlayerCore/Documents/DocumentTime.h"
#include "PlayerCore/Foundation/JsonReader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <unordered_set>

namespace quarl {

// Manages the playlists as one ordered vector that is searched linearly by id. The editing methods
// that take an id first resolve it through `index` and then change the entry in place, so a
// position is used at once and not kept. `list` hands out a copy, and changing that copy leaves
// the library as it was. Names given by the user pass through `clean`, while item ids decide what
// counts as a duplicate in `create` and `add`. The JSON pair carries the lists and the version
// number.
std::optional<size_t> PlaylistLibrary::index(std::string_view id) const {
    for (size_t i = 0; i < lists.size(); ++i) {
        if (lists[i].id == id) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<UserPlaylist> PlaylistLibrary::list(std::string_view id) const {
    if (const auto i = index(id)) {
        return lists[*i];
    }
    return std::nullopt;
}

std::string PlaylistLibrary::defaultName() const {
    std::unordered_set<std::string> taken;
    for (const UserPlaylist& list : lists) {
        taken.insert(text::nfc(list.name));
    }
    // Gaps are filled: with "歌单 1" and "歌单 3" taken, the result is "歌单 2". The loop ends because
    // only finitely many names are taken.
    for (size_t n = 1;; ++n) {
        std::string name = "歌单 " + std::to_string(n);
        if (!taken.contains(name)) {
            return name;
        }
    }
}

std::optional<std::string> PlaylistLibrary::clean(std::string_view name) {
    std::string oneLine(name);
    // Done before trimming, so line feeds at either end turn into blanks and are trimmed away; a
    // name of nothing but line feeds ends up as no name.
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    const std::string trimmed = text::trimWhitespace(oneLine);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    // Cutting by grapheme keeps a multi-byte character or a combined sequence whole, which a cut
    // by bytes could split.
    return text::truncateGraphemes(trimmed, maxNameLength);
}

std::string PlaylistLibrary::create(const std::optional<std::string>& name,
                                    const std::vector<MediaItem>& items, DocumentTime::TimePoint now) {
    std::vector<MediaItem> unique;
    std::unordered_set<std::string> seen;
    for (const MediaItem& item : items) {
        if (seen.insert(item.id()).second) {
            unique.push_back(item);
        }
    }
    // No name and a name that cleans to nothing both lead to `defaultName`. A given name is not
    // checked against the other playlists, so two may share one.
    std::optional<std::string> cleaned = name ? clean(*name) : std::nullopt;
    std::string id = makeUuid();
    lists.emplace_back(id, cleaned ? std::move(*cleaned) : defaultName(), std::move(unique), now);
    return id;
}

bool PlaylistLibrary::rename(std::string_view id, std::string_view name) {
    const auto i = index(id);
    if (!i) {
        return false;
    }
    std::optional<std::string> cleaned = clean(name);
    // A spelling that differs only in its Unicode composition is no change and keeps the stored
    // text; "Rock" to "rock" is a change.
    if (!cleaned || text::canonicallyEqual(*cleaned, lists[*i].name)) {
        return false;
    }
    lists[*i].name = std::move(*cleaned);
    return true;
}

std::optional<UserPlaylist> PlaylistLibrary::deletePlaylist(std::string_view id) {
    const auto i = index(id);
    if (!i) {
        return std::nullopt;
    }
    // Moved out before the erase destroys the slot. The playlists behind it shift down by one, so
    // positions obtained earlier from `index` no longer hold.
    UserPlaylist removed = std::move(lists[*i]);
    lists.erase(lists.begin() + static_cast<std::ptrdiff_t>(*i));
    return removed;
}

int PlaylistLibrary::add(const std::vector<MediaItem>& items, std::string_view id) {
    const auto i = index(id);
    if (!i) {
        return 0;
    }
    std::vector<MediaItem>& entries = lists[*i].items;
    // One set covers both the existing entries and those appended in this call: adding b, c, c to
    // a playlist of a, b appends a single c and returns 1.
    std::unordered_set<std::string> paths;
    for (const MediaItem& entry : entries) {
        paths.insert(entry.id());
    }
    int added = 0;
    for (const MediaItem& item : items) {
        if (paths.insert(item.id()).second) {
            entries.push_back(item);
            ++added;
        }
    }
    return added;
}

void PlaylistLibrary::remove(int at, std::string_view from) {
    const auto i = index(from);
    if (!i) {
        return;
    }
    std::vector<MediaItem>& entries = lists[*i].items;
    // A position outside the playlist is ignored; negative values are ruled out before they can
    // reach the iterator arithmetic.
    if (at >= 0 && at < static_cast<int>(entries.size())) {
        entries.erase(entries.begin() + at);
    }
}

void PlaylistLibrary::move(int from, int to, std::string_view in) {
    const auto i = index(in);
    if (!i) {
        return;
    }
    std::vector<MediaItem>& entries = lists[*i].items;
    const int count = static_cast<int>(entries.size());
    // `to` may equal `count`, meaning behind the last entry, while `from` must name an existing
    // one.
    if (from < 0 || from >= count || to < 0 || to > count) {
        return;
    }
    MediaItem item = std::move(entries[static_cast<size_t>(from)]);
    entries.erase(entries.begin() + from);
    // Erasing shifts everything behind `from` down by one, so a later destination is reduced by
    // one. In a, b, c, d, moving 0 to 3 gives b, c, a, d, and moving 3 to 1 gives a, d, b, c. A
    // `to` of `from` or `from + 1` leaves the order unchanged.
    entries.insert(entries.begin() + (from < to ? to - 1 : to), std::move(item));
}

void PlaylistLibrary::refresh(const MediaItem& item) {
    const std::string path = item.id();
    for (UserPlaylist& list : lists) {
        for (MediaItem& entry : list.items) {
            if (entry.id() == path) {
                // Replaces the entry as a whole but in its place, so the order and length of the
                // playlist stay the same.
                entry = item;
            }
        }
    }
}

nlohmann::json PlaylistLibrary::toJson() const {
    nlohmann::json all = nlohmann::json::array();
    for (const UserPlaylist& list : lists) {
        all.push_back(list.toJson());
    }
    return {{"lists", std::move(all)}, {"version", version}};
}

std::optional<PlaylistLibrary> PlaylistLibrary::fromJson(const nlohmann::json& json) {
    const auto version = JsonReader::integerMember(json, "version");
    const nlohmann::json* all = JsonReader::member(json, "lists");
    // The version must be present as an integer, but its value is not compared with anything; it
    // is kept and written back by `toJson`.
    if (!version || !all || !all->is_array()) {
        return std::nullopt;
    }
    PlaylistLibrary library;
    library.version = *version;
    library.lists.reserve(all->size());
    for (const nlohmann::json& element : *all) {
        auto list = UserPlaylist::fromJson(element);
        if (!list) {
            // A single undecodable playlist fails the whole library, so the file is set aside
            // intact instead of being saved later without that playlist.
            return std::nullopt;
        }
        library.lists.push_back(std::move(*list));
    }
    return library;
}

} // namespace quarl
