#pragma once
// MetadataReader: reads one media item's tags, stream facts, cover, lyrics and properties from its file.

#include "Media/ImageDecoding.h"
#include "Media/MediaDetails.h"
#include "PlayerCore/Media/ProbeResult.h"

#include <optional>
#include <string>

namespace quarl {

class CustomTags;

// Blocking calls without state of their own; callers run them on the worker pool, never on the
// GUI thread. Several reads may run at the same time.
namespace MetadataReader {

// A picture found beside a media file: its decoded image and its bytes.
struct FolderPicture {
    QImage image;
    std::string bytes;
};

// The details of one item; never fails. A file FFmpeg cannot open keeps the item as it came (its
// title from the file name when it has none), with a cover from its folder if any, the LRC file
// beside it and the user's overrides from `tags`.
MediaDetails read(const MediaItem& item, const CustomTags& tags);

// The item as `read` gives it (tags, duration, kind, format line and the user's overrides), without
// looking for a cover, lyrics or properties: what a row of the queue shows.
MediaItem readItem(const MediaItem& item, const CustomTags& tags);

// The picture in the media file's folder: the same name first, then the cover names in order,
// then a lone picture; hidden files never count.
std::optional<FolderPicture> folderImage(const Url& url);

// One frame of the video, upright and at most 3840 pixels on its larger side: at 12 % of the
// duration but not before 1 s, or at 12 % of the container's duration when none is known.
std::optional<QImage> videoThumbnail(const Url& url, std::optional<double> duration);

// The properties card of a file: stream rows from the probe result (when there is one), then
// size, modification time and folder of a local file, with the tag book's overrides over the tags.
FileProperties buildProperties(const std::optional<ProbeResult>& result, const MediaItem& item,
                               const CustomTags& tags);

// Largest LRC file read beside a media file.
inline constexpr int64_t maxLyricsBytes = 4 * 1024 * 1024;

} // namespace MetadataReader

} // namespace quarl
