#pragma once
// ViewerSource: where the cover viewer was opened from, with its raw values.

#include "PlayerCore/Foundation/EnumText.h"

#include <array>
#include <optional>
#include <string_view>

namespace quarl {

// Where the cover viewer was opened from.
enum class ViewerSource { carousel, lifted, playbar, playlist, mini };

// The raw value of each source: the case name.
inline constexpr std::array<EnumText<ViewerSource>, 5> viewerSourceTexts{{
    {ViewerSource::carousel, "carousel"},
    {ViewerSource::lifted, "lifted"},
    {ViewerSource::playbar, "playbar"},
    {ViewerSource::playlist, "playlist"},
    {ViewerSource::mini, "mini"},
}};

constexpr std::string_view toString(ViewerSource source) { return textIn(viewerSourceTexts, source, "carousel"); }

template <> constexpr std::optional<ViewerSource> fromString<ViewerSource>(std::string_view text) {
    return valueIn(viewerSourceTexts, text);
}

} // namespace quarl
