#pragma once
// MP4TagWriter: writes a tag edit into an M4A file through TagLib in memory, checks the result
// against the original and puts it in place with a backup.

#include "PlayerCore/Tags/TagEdit.h"
#include "PlayerCore/Tags/TagWriteError.h"
#include "PlayerCore/Tags/TagWriter.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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

// The file's bytes with the edit written by TagLib, in memory (nothing on disk is touched). The
// box structure is checked first (`MP4Boxes::check`): a file that is no MP4 is `unsupported`
// "m4a", one whose boxes or tables cannot be right is `malformed`. TagLib writes into a stream
// that refuses to grow past the file, the edit and a margin, or to write more than a few times
// that in all; running into either bound is `malformed` as well. The result's boxes are checked
// again.
TagResult<std::string> rewrite(std::string_view file, const TagEdit& edit);

// Whether the original's and the copy's media packets are the same: the same streams of the same
// codecs (attached cover pictures left out), and packet by packet the same bytes, times and
// key-frame flags. This is what proves a rewrite moved the audio without changing it. A file
// that cannot be opened or read is that file's error: `read` with the system's reason for the
// original, `readBack` for the copy.
std::variant<bool, TagFileError> samePackets(const std::filesystem::path& original,
                                             const std::filesystem::path& copy);

using Result = std::variant<std::filesystem::path, TagWriteError, TagFileError>;

// Writes the edit into the M4A file at `path`: `rewrite` makes the new bytes, they go to a hidden
// temporary beside the file, `facts` of both must agree (`sameMedia`) and their packets must be
// the same (`samePackets`), the temporary is read back and must hold exactly the new bytes, and
// those replace the file through `TagWriter::safeReplace`, which makes the backup. Returns the
// backup's path. A file whose metadata TagLib cannot read is refused (`unsupported` "m4a")
// rather than rewritten with only the edited fields. No temporary file remains in any outcome.
Result write(const std::filesystem::path& path, const TagEdit& edit, const std::filesystem::path& backupDir,
             std::chrono::system_clock::time_point now, const FactsReader& facts);

} // namespace MP4TagWriter

} // namespace quarl
