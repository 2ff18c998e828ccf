#pragma once
// PlayBarText: the texts and small rules of the play bar's buttons, chips and labels.

#include "PlayerCore/Media/RepeatMode.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quarl::PlayBarText {

// The time label: elapsed and total while the pointer is over the pill ("1:05 / 3:42"), else
// the time left ("-2:37").
std::string timeLabel(double position, std::optional<double> duration, bool hover);

// The pill's second line: the artist and the album, each only when present and not empty,
// joined by " — ".
std::string subtitle(const std::optional<std::string>& artist, const std::optional<std::string>& album);

// The A-B chip's text: "A-" while only A is set, "A-B" once B is set too.
std::string loopChip(bool hasB);

// The repeat button's help: the mode's name, then how the click steps through the modes and the
// command's key (`keys`, as the tooltips write it; left out when empty).
std::string repeatHelp(RepeatMode mode, std::string_view keys);

// The speed group (chip and reset button) shows while speed or pitch differ from normal.
bool showsSpeedPitch(double speed, int semitones, int cents);

// The speaker's symbol: slashed while muted or at volume 0.
std::string speakerSymbol(bool muted, double volume);

// The track menu's speed choices, in menu order (no 1.75 here).
inline constexpr std::array<double, 6> trackMenuSpeeds{0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
// "正常" for exactly 1, else the value and "×" ("0.75×", "2×").
std::string speedItemTitle(double value);
// The choice is marked when the speed lies within 0.005 of it.
bool speedItemMarked(double speed, double value);

// The lyrics strip above the bar: only on the Now Playing tab, while no card is open, while the
// item has lyrics and the controller says the strip has lines to show.
bool showsLyricsStrip(bool stripHasLines, bool nowPlayingTab, bool cardOpen, bool hasLyrics);
// Its width: 360 pt in the compact layout, 440 pt otherwise.
double lyricsStripWidth(bool compact);

// The lyrics button's help text: what the switch does now and what a click does.
std::string lyricsToggleHelp(bool on);

} // namespace quarl::PlayBarText
