#pragma once
// TagLibTags: the tags TagLib reads from a file, for files FFmpeg cannot open.

#include <filesystem>
#include <map>
#include <string>

namespace quarl::TagLibTags {

// The tags of a regular file under FFmpeg's lower-cased keys ("title", "artist", "album",
// "album_artist", "track", "disc", "date", "genre", "comment", "lyrics", others lower-cased), the
// first value of each; empty when TagLib reads none. A FIFO or device is never read.
std::map<std::string, std::string> read(const std::filesystem::path& path);

} // namespace quarl::TagLibTags
