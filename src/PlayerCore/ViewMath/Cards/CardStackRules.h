#pragma once
// CardStackRules: which parameter card shows, which stay mounted, and the scrim behind them.

namespace quarl::CardStackRules {

// A requested card shows while media has been started; the headphone-correction card (the one
// that needs no media) shows regardless.
bool shows(bool requested, bool hasMedia, bool needsMedia);

// A card stays mounted (invisible, keeping its typed text and focus) once it has been shown.
bool mounted(bool shownBefore, bool visibleNow);

// The scrim's colour: white under the white theme (it lightens), black under every other.
struct ScrimTint {
    bool white = false;
    double opacity = 0;
    friend constexpr bool operator==(const ScrimTint&, const ScrimTint&) = default;
};
ScrimTint scrim(bool whiteTheme, bool cardOpen);

// The video picture's blur behind an open card, in points.
double videoBlur(bool cardOpen, bool isVideo);

} // namespace quarl::CardStackRules
