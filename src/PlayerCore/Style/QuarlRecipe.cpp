// QuarlRecipe: how one frosted surface is layered.
#include "PlayerCore/Style/QuarlRecipe.h"

namespace quarl {

QuarlRecipe QuarlRecipe::resolve(QuarlSurfaceVariant variant, bool midnight, bool light, bool varel,
                                 bool reduceTransparency) {
    QuarlRecipe recipe;
    recipe.washWhite = midnight ? 0.11 : 1.0;

    if (reduceTransparency) {
        // No material at all and a nearly opaque wash; the variant does not matter.
        recipe.usesMaterial = false;
        recipe.usesUltraThin = false;
        recipe.materialOpacity = 0;
        recipe.washOpacity = midnight ? 0.88 : light ? 0.9 : varel ? 0.82 : 0.86;
        recipe.tintMultiplier = midnight ? 0.8 : varel ? 0.7 : 1.6;
        recipe.varelBody = 0;
        return recipe;
    }

    recipe.usesMaterial = true;
    recipe.tintMultiplier = midnight ? 0.5 : varel ? 0.45 : 1.4;
    switch (variant) {
    case QuarlSurfaceVariant::floating:
        recipe.usesUltraThin = true;
        recipe.materialOpacity = varel ? 0.48 : 0.52;
        recipe.washOpacity = midnight ? 0.18 : light ? 0.12 : varel ? 0.03 : 0.04;
        recipe.varelBody = varel ? 0.4 : 0;
        break;
    case QuarlSurfaceVariant::regular:
        recipe.usesUltraThin = varel;
        // Here the brand theme's material wins over the pure black one.
        recipe.materialOpacity = varel ? 0.92 : midnight ? 0.9 : 1.0;
        recipe.washOpacity = midnight ? 0.72 : light ? 0.38 : varel ? 0.06 : 0.07;
        recipe.varelBody = varel ? 1.0 : 0;
        break;
    case QuarlSurfaceVariant::clear:
        recipe.usesUltraThin = true;
        recipe.materialOpacity = varel ? 0.82 : midnight ? 0.9 : 1.0;
        recipe.washOpacity = midnight ? 0.72 : light ? 0.3 : varel ? 0.045 : 0.05;
        recipe.varelBody = varel ? 0.8 : 0;
        break;
    }
    return recipe;
}

} // namespace quarl
