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

// The text of a playlist file's bytes: UTF-16 (little- or big-endian) after its byte-order mark,
// else UTF-8 when the bytes are valid UTF-8 (a UTF-8 mark is kept; `parse` skips it), else ISO
// Latin-1. An unpaired UTF-16 surrogate and a lone last byte become U+FFFD.
std::string decode(std::string_view bytes);

// The URLs named by an M3U, M3U8 or PLS text, in order, duplicates included. Relative entries are
// resolved under `folder` (not normalised here: the items made of them are, see
// `MediaItem::locationOf`). PLS keys other than FileN ("TitleN", "LengthN", "NumberOfEntries",
// "Version") are never entries. An entry holding a NUL character, or a file URL whose path decodes
// to one, names no file (a path is cut there) and is dropped.
std::vector<Url> parse(std::string_view text, const Url& folder);

} // namespace PlaylistFile

} // namespace quarl
