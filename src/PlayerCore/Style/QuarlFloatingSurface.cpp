// QuarlFloatingSurface: the raw value of each case.
#include "PlayerCore/Style/QuarlFloatingSurface.h"

namespace quarl {

namespace {

// The raw value of each case: the case name.
constexpr std::array<EnumText<QuarlFloatingSurface>, 10> texts{{
    {QuarlFloatingSurface::hud, "hud"},
    {QuarlFloatingSurface::themePopover, "themePopover"},
    {QuarlFloatingSurface::equalizerSavePopover, "equalizerSavePopover"},
    {QuarlFloatingSurface::loopEditor, "loopEditor"},
    {QuarlFloatingSurface::speedPitchPanel, "speedPitchPanel"},
    {QuarlFloatingSurface::subtitleSearchPanel, "subtitleSearchPanel"},
    {QuarlFloatingSurface::autoEqPanel, "autoEqPanel"},
    {QuarlFloatingSurface::shortcutsOverlay, "shortcutsOverlay"},
    {QuarlFloatingSurface::dropOverlayPrompt, "dropOverlayPrompt"},
    {QuarlFloatingSurface::asrProgressCapsule, "asrProgressCapsule"},
}};

} // namespace

// Translates between a surface and its text in both directions from one table, so the two
// functions share each spelling. The hash in the header goes through toString as well, so it
// depends on the table too. A new surface needs its enumerator, a row here and an entry in
// allCases, with both array sizes raised from 10.
std::string_view toString(QuarlFloatingSurface surface) {
    return textIn(texts, surface);
}

// The header declares this specialization, so callers use this definition instead of the general
// template.
template <> std::optional<QuarlFloatingSurface> fromString<QuarlFloatingSurface>(std::string_view text) {
    return valueIn(texts, text);
}

} // namespace quarl
