#pragma once
// TrailingID3v1: the fields of the ID3v1 tag at the end of a file, under FFmpeg's tag keys.

#include <filesystem>
#include <map>
#include <string>

namespace quarl::TrailingID3v1 {

// The non-empty fields of the last 128 bytes when they are an ID3v1 tag ("TAG" first): "title",
// "artist", "album", "date", "comment" and "track" (ID3v1.1), their text read as Latin-1 without
// the padding. Empty when the file cannot be read or ends in no such tag.
std::map<std::string, std::string> read(const std::filesystem::path& path);

} // namespace quarl::TrailingID3v1
