#pragma once
// SurfaceShadow: the drop shadow and glow of a frosted surface, with its highlight and grain levels.

#include "PlayerCore/Style/QuarlSurfaceVariant.h"

namespace quarl {

// The drop shadow (black, offset downwards) and the white glow a frosted surface casts.
struct SurfaceShadow {
    double opacity = 0; // black shadow
    double radius = 26;
    double offsetY = 10;
    double glow = 0; // white glow of radius 12, no offset

    friend constexpr bool operator==(const SurfaceShadow&, const SurfaceShadow&) = default;

    // Only elevated surfaces cast a shadow; the dark chrome casts the strong one whatever the
    // theme; in midnight the black shadow gives way to a faint white glow.
    static constexpr SurfaceShadow resolve(QuarlSurfaceVariant variant, bool elevated, bool obsidian,
                                           bool midnight, bool light) {
        const bool floating = variant == QuarlSurfaceVariant::floating;
        SurfaceShadow s;
        s.radius = obsidian ? 30 : floating ? 16 : 26;
        s.offsetY = obsidian ? 16 : floating ? 6 : 10;
        if (elevated) {
            s.opacity = obsidian ? 0.3 : midnight ? 0 : (light ? 0.12 : 0.18) * (floating ? 0.7 : 1);
            s.glow = !midnight || obsidian ? 0 : floating ? 0.025 : 0.035;
        }
        return s;
    }
};

namespace SurfaceLight {

// The white (in the light theme: black at 0.6 ×) highlight: pressed over hovered over nothing.
constexpr double highlight(bool pressed, bool glint) { return pressed ? 0.06 : glint ? 0.035 : 0; }

// The white hairline along the outline of the window's chrome pills (the elevated clear surfaces)
// on a dark field, where their black shadow cannot set them off what lies behind: the dark chrome
// on any theme but the light one, other pills where midnight's glow does not already.
constexpr double edge(QuarlSurfaceVariant variant, bool elevated, bool obsidian, bool midnight, bool lightField) {
    const bool pill = elevated && variant == QuarlSurfaceVariant::clear;
    return pill && !lightField && (obsidian || !midnight) ? 0.16 : 0;
}

// The grain over a surface: fainter with reduced transparency; the dark chrome's is fainter still.
constexpr double grain(bool obsidian, bool reduceTransparency) {
    return reduceTransparency ? 0.01 : obsidian ? 0.02 : 0.025;
}

} // namespace SurfaceLight

} // namespace quarl
