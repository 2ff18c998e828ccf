#pragma once
// PlayHistoryStore: reads and writes the play history as "play-history.json".

#include "PlayerCore/Documents/DocumentFile.h"
#include "PlayerCore/Documents/PlayHistoryBook.h"
#include "PlayerCore/Documents/DocumentLoader.h"

#include <filesystem>

namespace quarl {

// Reads and writes the play history as "play-history.json": compact, members in their written
// order, times as seconds since 2001-01-01 UTC.
struct PlayHistoryStore {
    static constexpr const char* fileName = "play-history.json";

    // Never fails: a missing, unreadable or undecodable file gives the empty book. An undecodable
    // file is moved aside first; when that fails, `mayOverwrite()` of the result is false.
    static Loaded<PlayHistoryBook> load(const std::filesystem::path& path);

    // The document's text.
    static std::string encode(const PlayHistoryBook& book);
    // Writes atomically after creating the folder; `WriteError::none` on success.
    [[nodiscard]] static WriteError save(const PlayHistoryBook& book, const std::filesystem::path& path);
};

} // namespace quarl
