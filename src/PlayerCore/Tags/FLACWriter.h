#pragma once
// FLACWriter: rewrites the Vorbis comment, picture and padding blocks of a FLAC file held in memory.

#include "PlayerCore/Tags/TagEdit.h"
#include "PlayerCore/Tags/TagWriteError.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// Rewrites the metadata blocks of a FLAC file held in memory: the edited comments and the front
// cover change, every other block keeps its body byte for byte, the old padding gives way to a
// fresh 1024-byte block, and the audio frames follow unchanged.
namespace FLACWriter {

// One metadata block; the body points into the parsed input.
struct Block {
    uint8_t type = 0;
    std::string_view body;
};

struct Parsed {
    std::vector<Block> blocks;
    size_t audioStart = 0; // first byte after the last metadata block
};

// A Vorbis comment body: the vendor and the comments as raw bytes (UTF-8 by the format, but
// kept exactly as found, so texts nobody edited come back unchanged).
struct Comments {
    std::string vendor;
    std::vector<std::string> comments;
};

// The largest block body the 24-bit length field holds.
inline constexpr size_t maxBlockLength = (size_t{1} << 24) - 1;

TagResult<Parsed> parse(std::string_view file);
TagResult<std::string_view> payload(std::string_view file);
TagResult<std::string> rewrite(std::string_view file, const TagEdit& edit);
// Comment values by upper-cased field name; invalid UTF-8 shows as U+FFFD.
TagResult<std::map<std::string, std::string>> readComments(std::string_view file);
TagResult<bool> hasFrontCover(std::string_view file);

// Building blocks.
TagResult<Comments> comments(std::string_view body);
std::string commentBlock(const std::string& vendor, const std::vector<std::string>& comments);
std::string pictureBlock(std::string_view image, std::string_view mime);
std::optional<uint32_t> pictureType(std::string_view body);
uint32_t le32(std::string_view bytes, size_t at);
std::string le32Bytes(uint32_t value);

} // namespace FLACWriter

} // namespace quarl
