#pragma once
// ID3Writer: rewrites the ID3v2.3/2.4 tag at the start of an MP3 file held in memory.

#include "PlayerCore/Tags/TagEdit.h"
#include "PlayerCore/Tags/TagWriteError.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// Rewrites the ID3v2 tag at the start of an MP3 file held in memory: the edited text frames and
// the front cover are replaced, every other frame is kept byte for byte, and the rest of the
// file follows unchanged. Tags it would not reproduce faithfully are refused.
namespace ID3Writer {

// One frame as it stands in the file.
struct Frame {
    std::string id;       // "TIT2"
    std::string_view raw; // the 10-byte header and the body, into the parsed input
};

// A parsed tag; views point into the parsed input.
struct Tag {
    uint8_t major = 3;
    std::vector<Frame> frames;
    size_t length = 0; // from the start of the file to the end of the tag, footer included
};

// Largest size a syncsafe field holds: 2^28 - 1.
inline constexpr uint32_t maxSyncsafe = (1u << 28) - 1;

// The tag at the start of `file`, nothing when the file has none (under 10 bytes or no "ID3").
TagResult<std::optional<Tag>> parse(std::string_view file);
// The size of an ID3v1 tag: the last 128 bytes of the file, starting with "TAG".
inline constexpr size_t id3v1Size = 128;
// The ID3v1 tag at the end of `file`, nothing when there is none.
std::optional<std::string_view> id3v1(std::string_view file);
// Everything after the tag (the whole input without one), without the ID3v1 tags at the end (a
// file may carry several, one after the other).
TagResult<std::string_view> payload(std::string_view file);
// The new file: a fresh tag of the same version (2.3 for a file without one) with 1024 bytes of
// padding, then the old payload. An ID3v1 tag at the end stays when the edit touches none of its
// fields (title, artist, album, year, track, genre); otherwise it is dropped with any older ones
// before it, and the fields of the last one
// that are not edited and have no frame in the new tag are carried into it (comment as "COMM").
TagResult<std::string> rewrite(std::string_view file, const TagEdit& edit);
// Text frames by ID, decoded; an undecodable frame has no entry.
TagResult<std::map<std::string, std::string>> readText(std::string_view file);
// Whether some picture frame is a front cover (type 3).
TagResult<bool> hasFrontCover(std::string_view file);

// Building blocks.
std::string header(std::string_view id, uint32_t bodyLength, uint8_t major);
std::string textFrame(std::string_view id, std::string_view text, uint8_t major);
std::string apicFrame(std::string_view image, std::string_view mime, uint8_t major);
// The picture type of an "APIC" frame, nothing when it cannot be read.
std::optional<uint8_t> apicType(const Frame& frame);
std::string syncsafeBytes(uint32_t value);
std::string be32Bytes(uint32_t value);

} // namespace ID3Writer

} // namespace quarl
