#pragma once
// MediaFormats: the file types the player takes.

#include "PlayerCore/Media/MediaKind.h"
#include "PlayerCore/Foundation/Url.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace quarl {

// The file types the player takes: playable audio and video, subtitles, and cover images beside
// the media. Extensions are lower case, without the leading ".".
namespace MediaFormats {

using ExtensionSet = std::unordered_set<std::string>;

const ExtensionSet& audio();
const ExtensionSet& video();
const ExtensionSet& subtitles();
// Playlist texts the player reads (M3U, M3U8, PLS).
const ExtensionSet& playlists();
// Base names of cover images beside the media, most preferred first.
const std::vector<std::string>& coverNames();
// Image extensions looked for with the cover names, in order.
const std::vector<std::string>& imageExts();

// The kind for an extension (lower-cased before the look-up); nothing when it is neither.
std::optional<MediaKind> kind(std::string_view extension);
// True when the URL's lower-cased extension is audio or video, except cue sheets.
bool isPlayable(const Url& url);

// Lower-cases an extension or file name (ASCII quickly, anything else through Unicode rules).
std::string lowercasedName(std::string_view text);

} // namespace MediaFormats

} // namespace quarl
