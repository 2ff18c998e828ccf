#pragma once
// Motion: the named animations every view shares, as springs and eases with their progress curves.

#include "PlayerCore/Foundation/EnumText.h"
#include "PlayerCore/ViewMath/Shared/Spring.h"

#include <array>
#include <optional>
#include <string_view>

namespace quarl {

// The shared animations, one row each in `Motion::table`.
enum class MotionName {
    tab,         // main tab, segmented selection, carousel centring
    press,       // press feedback of surfaces and controls
    hover,       // pointer feedback, the playlist's drop marker
    lift,        // lifting a carousel card and dropping it back
    panel,       // opening and closing cards and panels, moving rows
    toggle,      // on/off and selected states
    palette,     // the ambient background following a new palette
    themeChange, // switching the theme
    symbol,      // symbol changes in the now-playing pill and lyric lines
};

std::string_view toString(MotionName name);
template <> std::optional<MotionName> fromString<MotionName>(std::string_view text);

// One named animation: a spring (response, damping fraction) or an ease-in-out of a fixed length.
struct MotionCurve {
    bool isSpring = true;
    SpringParameters spring{0.5, 1};
    double easeDuration = 0; // seconds, eases only

    friend constexpr bool operator==(const MotionCurve&, const MotionCurve&) = default;
};

namespace Motion {

inline constexpr std::array<MotionName, 9> allNames{
    MotionName::tab,    MotionName::press,   MotionName::hover,       MotionName::lift,  MotionName::panel,
    MotionName::toggle, MotionName::palette, MotionName::themeChange, MotionName::symbol};

MotionCurve curve(MotionName name);

// Seconds an animation of this curve lasts: an ease its own length; a spring started at rest
// until it stays within 0.001 of its target (velocity within 0.008 per second).
double duration(MotionName name);

// The animation's progress from 0 to 1 (a spring may overshoot) at a fraction of `duration`;
// fractions at or below 0 give 0, at or above 1 give 1.
double progress(MotionName name, double fraction);

} // namespace Motion

} // namespace quarl
