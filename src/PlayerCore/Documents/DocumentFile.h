#pragma once
// DocumentFile: reading, writing atomically and setting aside of the player's JSON documents.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quarl {

// How a document write ended.
enum class WriteError { none, createFolder, createTemporary, write, flush, rename };

const char* describe(WriteError error);

// Reading, writing and setting aside of the player's JSON documents.
namespace DocumentFile {

// The largest document `read` takes by default: 64 MiB, far above any document the player writes.
inline constexpr size_t maxDocumentBytes = size_t{64} << 20;

// Reads the whole file; nothing when it is missing or unreadable: not a regular file (a folder,
// a FIFO, a device; never waited on), larger than `maxBytes`, or a read error.
std::optional<std::string> read(const std::filesystem::path& path, size_t maxBytes = maxDocumentBytes);

// Writes atomically: creates the folder with its parents, writes a temporary file in the same
// folder, flushes it to disk, renames it over the target and flushes the folder. The target is
// untouched on failure. Temporaries of this document left by interrupted writes are removed first.
WriteError write(const std::filesystem::path& path, std::string_view bytes);

// The name a damaged document is moved to: "<name>.damaged-yyyyMMdd-HHmmss.json" beside it
// (the local time of `now`; `<name>` is the file name without ".json").
std::filesystem::path damagedName(const std::filesystem::path& path,
                                  std::chrono::system_clock::time_point now);

// Moves an undecodable document aside so no later save can overwrite it. Returns the new path,
// or nothing when the move failed (the caller must then not overwrite the document).
std::optional<std::filesystem::path>
moveAside(const std::filesystem::path& path,
          std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

} // namespace DocumentFile

} // namespace quarl
