#pragma once
// QuarlRecipe: how one frosted surface is layered.

#include "PlayerCore/Style/QuarlSurfaceVariant.h"

namespace quarl {

// How one frosted surface is layered: the platform blur material (which one, how strongly), the grey
// or white wash over it, how strongly the caller's tint shows and how strong the brand gradient of
// the varel theme is.
struct QuarlRecipe {
    bool usesMaterial = true;   // a blur material layer lies at the bottom
    bool usesUltraThin = false; // that material is the ultra-thin one, else the thin one
    double materialOpacity = 1; // 0 … 1
    double washWhite = 1;       // grey level of the wash, 0 black … 1 white
    double washOpacity = 0;     // 0 … 1
    double tintMultiplier = 1;  // applied to the tint amount the caller asks for
    double varelBody = 0;       // strength of the varel brand body gradient; 0 means none

    friend constexpr bool operator==(const QuarlRecipe&, const QuarlRecipe&) = default;

    // The recipe for a surface variant under the theme in effect (`midnight`: the pure black theme,
    // `light`: the white theme, `varel`: the brand theme) and the system's reduced-transparency
    // setting. Every combination of flags is accepted; where flags compete their precedence is fixed.
    static QuarlRecipe resolve(QuarlSurfaceVariant variant, bool midnight, bool light, bool varel,
                               bool reduceTransparency);
};

} // namespace quarl
