#pragma once
// PlaylistLibraryStore: reads and writes the user playlists as "playlists.json".

#include "PlayerCore/Documents/DocumentFile.h"
#include "PlayerCore/Documents/PlaylistLibrary.h"
#include "PlayerCore/Documents/DocumentLoader.h"

#include <filesystem>

namespace quarl {

// Reads and writes the user playlists as "playlists.json": members sorted, indented, times as
// seconds since 1970.
struct PlaylistLibraryStore {
    static constexpr const char* fileName = "playlists.json";

    // Never fails: a missing or unreadable file gives the empty library; an undecodable one is
    // moved aside as "playlists.damaged-yyyyMMdd-HHmmss.json" first. When that move fails,
    // `mayOverwrite()` of the result is false and the caller must not save over the file.
    static Loaded<PlaylistLibrary> load(const std::filesystem::path& path);

    static std::string encode(const PlaylistLibrary& library);
    // Writes atomically after creating the folder; `WriteError::none` on success.
    [[nodiscard]] static WriteError save(const PlaylistLibrary& library, const std::filesystem::path& path);
};

} // namespace quarl
