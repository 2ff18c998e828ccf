#pragma once
// One stream of the loaded file, as libmpv lists it.

#include "PlayerCore/Foundation/EnumText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarl {

// One stream of the loaded file as libmpv lists it under "track-list".
struct MPVTrack {
    // libmpv's entry types; the raw texts are "audio", "video" and "sub".
    enum class Kind { audio, video, sub };

    int64_t id = 0; // the value for "aid", "vid" and "sid"
    Kind kind = Kind::audio;
    std::optional<std::string> title;
    std::optional<std::string> lang;
    std::optional<std::string> codec;
    bool isExternal = false; // loaded from a file beside the media
    bool isSelected = false;
    bool isAlbumArt = false; // a cover picture listed as a video track

    // The label in the track menus: title · language name · CODEC (· 外挂), or "轨道 <id>".
    std::string displayName() const;


    friend bool operator==(const MPVTrack&, const MPVTrack&) = default;
};

// The track types as libmpv's "track-list" names them.
inline constexpr std::array<EnumText<MPVTrack::Kind>, 3> trackKindTexts{{
    {MPVTrack::Kind::audio, "audio"},
    {MPVTrack::Kind::video, "video"},
    {MPVTrack::Kind::sub, "sub"},
}};

std::string_view toString(MPVTrack::Kind kind);
template <> std::optional<MPVTrack::Kind> fromString<MPVTrack::Kind>(std::string_view text);

} // namespace quarl

template <> struct std::hash<quarl::MPVTrack> {
    size_t operator()(const quarl::MPVTrack& track) const noexcept;
};
