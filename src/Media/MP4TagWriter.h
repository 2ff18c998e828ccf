#pragma once
// MP4TagWriter: writes a tag edit into an M4A file through TagLib on a temporary copy, checks the
// copy against the original and puts it in place with a backup.

#include "PlayerCore/Tags/TagEdit.h"
#include "PlayerCore/Tags/TagWriteError.h"
#include "PlayerCore/Tags/TagWriter.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace quarl {

namespace MP4TagWriter {

// What the check after writing compares of the original and the written copy.
struct MediaFacts {
    std::optional<double> duration; // seconds
    int audioTracks = 0;
    bool operator==(const MediaFacts&) const = default;
};

// Reads the facts of a file; nothing when it cannot be read.
using FactsReader = std::function<std::optional<MediaFacts>(const std::filesystem::path&)>;

// The facts `FFmpegProbe` reports of a file: its duration and whether it has an audio stream
// (the probe describes the first audio stream only, so the count is 0 or 1).
std::optional<MediaFacts> probeFacts(const std::filesystem::path& path);

// The copy is good when both durations are known and differ by less than 0.05 s and the audio
// track counts are equal.
bool sameMedia(const MediaFacts& before, const MediaFacts& after);

// The 8 bytes of an iTunes track-number item: 0, track, total, 0 as 16-bit big-endian numbers.
std::string trackValue(int track, int total);

// The track text as the metadata reader reads it: the text before the first "/" as the number,
// the next piece that is not empty as the total (0 when absent or not a number). Nothing when
// there is no number ("/12", "x/12", " 3") or a number does not fit 0 … 65535; the edit then
// removes the track item and writes none (an item without a number would read as track 0).
std::optional<std::pair<int, int>> parseTrack(const std::string& text);

// The temporary copy's name beside the file: ".", the name without extension, ".varel-", eight
// characters of a new UUID and ".m4a".
std::string temporaryName(const std::filesystem::path& path);

using Result = std::variant<std::filesystem::path, TagWriteError, TagFileError>;

// Writes the edit into the M4A file at `path`: the file is copied to a hidden temporary beside
// it, TagLib changes the copy's metadata (the media data is not re-encoded), `facts` of both
// must agree (`sameMedia`), and the copy's bytes replace the file through
// `TagWriter::safeReplace`, which makes the backup. Returns the backup's path. A file whose
// metadata TagLib cannot read is refused (`unsupported` "m4a") rather than rewritten with only
// the edited fields. No temporary file remains in any outcome.
Result write(const std::filesystem::path& path, const TagEdit& edit, const std::filesystem::path& backupDir,
             std::chrono::system_clock::time_point now, const FactsReader& facts);

} // namespace MP4TagWriter

} // namespace quarl
