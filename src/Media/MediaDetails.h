#pragma once
// MediaDetails: what one read of a media file found: the tagged item, its cover, lyrics and properties.

#include "PlayerCore/Lyrics/Lyrics.h"
#include "PlayerCore/Media/FileProperties.h"
#include "PlayerCore/Media/MediaItem.h"

#include <QImage>

#include <optional>
#include <string>

namespace quarl {

// What one read of a media file found. A plain value, handed from the reading task to the GUI thread.
struct MediaDetails {
    MediaItem item;                   // the item with the file's tags and the user's overrides
    std::optional<QImage> coverImage; // upright, at most 3840 pixels on its larger side
    // The cover's encoded bytes as found (embedded, beside the file or the user's own cover) and
    // their type told by the bytes ("image/jpeg", "image/png"); absent for a video frame.
    std::optional<std::string> coverData;
    std::optional<std::string> coverType;
    // The SHA-256 of coverData in hex: files carrying the same picture (an album's tracks) have
    // the same digest.
    std::optional<std::string> coverDigest;
    std::optional<Lyrics> lyrics;
    std::optional<FileProperties> properties;
};

} // namespace quarl
