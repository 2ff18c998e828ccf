#include "PlayerCore/Style/QuarlFloatingSurface.h"

namespace quarl {

std::string_view QuarlFloatingSurface::rawValue() const {
    switch (value_) {
    case hud:
        return "hud";
    case themePopover:
        return "themePopover";
    case equalizerSavePopover:
        return "equalizerSavePopover";
    case loopEditor:
        return "loopEditor";
    case speedPitchPanel:
        return "speedPitchPanel";
    case subtitleSearchPanel:
        return "subtitleSearchPanel";
    case autoEqPanel:
        return "autoEqPanel";
    case shortcutsOverlay:
        return "shortcutsOverlay";
    case dropOverlayPrompt:
        return "dropOverlayPrompt";
    case asrProgressCapsule:
        return "asrProgressCapsule";
    }
    return "hud";
}

std::optional<QuarlFloatingSurface> QuarlFloatingSurface::fromRawValue(std::string_view raw) {
    for (QuarlFloatingSurface surface : allCases()) {
        if (surface.rawValue() == raw) {
            return surface;
        }
    }
    return std::nullopt;
}

} // namespace quarl
