#pragma once
// ObsidianChrome: the dark obsidian chrome of the overlays and the tag editor.

#include "PlayerCore/Style/RGB.h"

// The dark obsidian chrome of the overlays and the tag editor: a near-black fill and its text colour.
namespace quarl::ObsidianChrome {

inline constexpr RGB fill{18 / 255.0, 16 / 255.0, 24 / 255.0};    // #121018
inline constexpr RGB text{245 / 255.0, 246 / 255.0, 250 / 255.0}; // #F5F6FA

constexpr double fillOpacity(bool reduceTransparency) {
    return reduceTransparency ? 0.96 : 0.82;
}
constexpr bool usesMaterial(bool reduceTransparency) {
    return !reduceTransparency;
}

} // namespace quarl::ObsidianChrome
