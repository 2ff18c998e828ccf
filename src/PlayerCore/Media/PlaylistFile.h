#pragma once
// PlaylistFile: converts between item lists and playlist texts.

#include "PlayerCore/Media/MediaItem.h"
#include "PlayerCore/Foundation/Url.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// Converts between item lists and playlist texts: writes extended M3U (saved as ".m3u8"), reads
// M3U, M3U8 and PLS. No file input or output here.
namespace PlaylistFile {

// The largest playlist file the player reads: 16 MiB (some hundred thousand entries).
inline constexpr size_t maxBytes = size_t{16} << 20;

// "#EXTM3U", then per item "#EXTINF:<seconds or -1>,<artist - title>" and its location (a file's
// absolute path, or a stream's URL text), each line ended by a line feed. Line breaks inside tag
// texts become blanks, and an item whose location holds a line break is left out, so no tag or
// file name can add entries of its own.
std::string m3u8(const std::vector<MediaItem>& items);

// The URLs named by an M3U, M3U8 or PLS text, in order, duplicates included. Relative entries are
// resolved under `folder` (not normalised). PLS keys other than FileN ("TitleN", "LengthN",
// "NumberOfEntries", "Version") are never entries.
std::vector<Url> parse(std::string_view text, const Url& folder);

} // namespace PlaylistFile

} // namespace quarl
