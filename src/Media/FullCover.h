#pragma once
// FullCover: the bytes of a media file's best cover picture as stored, and their decode at full
// resolution (upright, capped), for the cover viewer.

#include "PlayerCore/Foundation/Url.h"

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

class CustomTags;

// Plain, blocking functions without state; callers run them off the GUI thread.
namespace FullCover {

// The longer side of a full-resolution decode.
inline constexpr int maxSide = 8000;
// Pictures with more bytes than this are never read.
inline constexpr int64_t maxBytes = 128LL * 1024 * 1024;
// A picture whose format cannot be decoded at a smaller size is refused when its stored size
// would take more than this many pixels (the decode would hold them all at once).
inline constexpr int64_t maxFullDecodePixels = 100'000'000;
// The decoder's own allocation limit in megabytes.
inline constexpr int allocationLimitMB = 512;

// The picture upright (its stored orientation applied) and at most `maxSide` pixels on its
// longer side; small pictures at their own size. A picture whose header gives no size is decoded
// and then capped. Nothing for bytes that are not a picture, that are over the byte cap, or whose
// stored size is beyond what can be decoded within the caps.
std::optional<QImage> decodeFull(std::string_view bytes);

// Every attached picture of the file, in stream order (FFmpeg); none when it cannot be opened.
std::vector<std::string> attachedPictures(const Url& url);

// The bytes of the best cover of a media file, tried in order: the tag book's cover (an entry that
// removed the cover gives nothing at all), each attached picture of the file, a picture beside the
// file (named like the file, then by the cover names, then the folder's only picture). Each
// candidate is taken only when it decodes; a failing one falls through to the next. `tags` may be
// null (no tag book).
std::optional<std::string> fileCoverData(const Url& url, const CustomTags* tags);

// The picture beside the file that the last step would choose, by the naming rules alone.
std::optional<std::string> sidePictureName(const std::vector<std::string>& folderNames, const std::string& mediaName);

} // namespace FullCover

} // namespace quarl
