// MediaKind: the text forms "audio" and "video".
#include "PlayerCore/Media/MediaKind.h"

namespace quarl {

std::string_view toString(MediaKind kind) {
    switch (kind) {
    case MediaKind::audio:
        return "audio";
    case MediaKind::video:
        return "video";
    }
    // Reached only when kind holds neither enumerator, for example after a cast from another
    // integer; such a value reads as "audio".
    return "audio";
}

template <> std::optional<MediaKind> fromString<MediaKind>(std::string_view text) {
    if (text == "audio") {
        return MediaKind::audio;
    }
    if (text == "video") {
        return MediaKind::video;
    }
    // The match is exact, so "Audio" gives nothing.
    return std::nullopt;
}

} // namespace quarl
