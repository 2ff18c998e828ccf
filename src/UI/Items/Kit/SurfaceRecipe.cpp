// SurfaceRecipe: the layering numbers of one frosted surface, for QML, from its variant and look.
#include "UI/Items/Kit/SurfaceRecipe.h"

#include "PlayerCore/Style/ObsidianChrome.h"
#include "PlayerCore/Style/SurfaceShadow.h"
#include "PlayerCore/Style/ThemeText.h"

namespace quarl {

// The look is held by a QPointer and not owned: once it is destroyed the pointer reads null, and
// flag() then answers false for every flag. A null look is accepted and behaves the same way.
void SurfaceRecipe::setLook(KitLook* look) {
    if (look_ == look) {
        return;
    }
    // Without this the previous look would go on triggering updates here. On the first call the
    // connection is still empty and the disconnect does nothing.
    disconnect(lookConnection_);
    look_ = look;
    if (look_) {
        // One signal serves all the properties, so any change in the look makes QML bindings read
        // each number again.
        lookConnection_ = connect(look_, &KitLook::changed, this, &SurfaceRecipe::changed);
    }
    emit changed();
}

void SurfaceRecipe::setVariant(const QString& variant) {
    if (variant_ != variant) {
        variant_ = variant;
        emit changed();
    }
}

void SurfaceRecipe::setElevated(bool elevated) {
    if (elevated_ != elevated) {
        elevated_ = elevated;
        emit changed();
    }
}

// Only the reading falls back to regular; variant() still returns the text exactly as it was set.
QuarlSurfaceVariant SurfaceRecipe::kind() const {
    return fromString<QuarlSurfaceVariant>(variant_.toStdString()).value_or(QuarlSurfaceVariant::regular);
}

// Resolved anew on every read and never stored, so there is no cached copy to refresh when the
// look or variant changes.
QuarlRecipe SurfaceRecipe::recipe() const {
    return QuarlRecipe::resolve(kind(), flag(&KitLook::midnight), flag(&KitLook::light), flag(&KitLook::varel),
                                flag(&KitLook::reduceTransparency));
}

// In the dark chrome the material is always the ultra-thin one at full strength.
bool SurfaceRecipe::usesMaterial() const {
    return flag(&KitLook::obsidian) ? ObsidianChrome::usesMaterial(flag(&KitLook::reduceTransparency))
                                    : recipe().usesMaterial;
}
bool SurfaceRecipe::usesUltraThin() const { return flag(&KitLook::obsidian) || recipe().usesUltraThin; }
double SurfaceRecipe::materialOpacity() const { return flag(&KitLook::obsidian) ? 1 : recipe().materialOpacity; }
double SurfaceRecipe::varelBody() const {
    // Either flag alone is enough to drop the body to 0.
    return flag(&KitLook::obsidian) || flag(&KitLook::reduceTransparency) ? 0 : recipe().varelBody;
}
QVector4D SurfaceRecipe::materialFill() const {
    // The obsidian test is needed beside the light one: a chrome child of KitLook never reports
    // light, but a look whose obsidian property was set directly still can, and it must get the
    // dark veil.
    const Veil veil = ThemeText::materialVeil(!flag(&KitLook::obsidian) && flag(&KitLook::light), usesUltraThin());
    return QVector4D(float(veil.color.r), float(veil.color.g), float(veil.color.b), float(veil.opacity));
}
double SurfaceRecipe::obsidianFillOpacity() const {
    // The obsidian flag is not consulted, so a number comes back for ordinary surfaces too.
    return ObsidianChrome::fillOpacity(flag(&KitLook::reduceTransparency));
}
double SurfaceRecipe::grainOpacity() const {
    return SurfaceLight::grain(flag(&KitLook::obsidian), flag(&KitLook::reduceTransparency));
}

namespace {
// The kind and flags are passed in because kind() and flag() are private to the class, while
// elevated() can be read from outside.
SurfaceShadow shadowOf(const SurfaceRecipe& r, QuarlSurfaceVariant kind, bool obsidian, bool midnight, bool light) {
    return SurfaceShadow::resolve(kind, r.elevated(), obsidian, midnight, light);
}
} // namespace

double SurfaceRecipe::shadowOpacity() const {
    // This getter and the next three resolve with identical arguments, so opacity, radius, offset
    // and glow always belong to the same shadow. Keep the argument lists alike.
    return shadowOf(*this, kind(), flag(&KitLook::obsidian), flag(&KitLook::midnight), flag(&KitLook::light)).opacity;
}
double SurfaceRecipe::shadowRadius() const {
    return shadowOf(*this, kind(), flag(&KitLook::obsidian), flag(&KitLook::midnight), flag(&KitLook::light)).radius;
}
double SurfaceRecipe::shadowOffset() const {
    return shadowOf(*this, kind(), flag(&KitLook::obsidian), flag(&KitLook::midnight), flag(&KitLook::light)).offsetY;
}
double SurfaceRecipe::glowOpacity() const {
    return shadowOf(*this, kind(), flag(&KitLook::obsidian), flag(&KitLook::midnight), flag(&KitLook::light)).glow;
}
double SurfaceRecipe::edgeOpacity() const {
    // Reads lightField, not light: in the dark chrome light is always false, and only lightField
    // still tells whether the theme around it is the light one.
    return SurfaceLight::edge(kind(), elevated(), flag(&KitLook::obsidian), flag(&KitLook::midnight),
                              flag(&KitLook::lightField));
}

} // namespace quarl
