#pragma once
// QuarlFloatingSurface: the list of surfaces drawn with the floating variant, and their raw values.

#include "PlayerCore/Foundation/EnumText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quarl {

// The authoritative list of the surfaces drawn with the floating variant. Nothing branches on it; a
// new floating surface gets its case here. The raw value is the case name.
class QuarlFloatingSurface {
public:
    enum Value : uint8_t {
        hud,                  // the HUD message
        themePopover,         // the theme pop-over of the theme button
        equalizerSavePopover, // the pop-over that saves an equalizer preset
        loopEditor,           // the A-B loop card
        speedPitchPanel,      // the speed and pitch card
        subtitleSearchPanel,  // the subtitle search card
        autoEqPanel,          // the headphone-correction card
        shortcutsOverlay,     // the keyboard-shortcut overlay
        dropOverlayPrompt,    // the prompt shown while files are dragged over the window
        asrProgressCapsule,   // the speech-recognition progress capsule
    };

    constexpr QuarlFloatingSurface() = default; // hud
    constexpr QuarlFloatingSurface(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static constexpr std::array<QuarlFloatingSurface, 10> allCases() {
        return {hud,
                themePopover,
                equalizerSavePopover,
                loopEditor,
                speedPitchPanel,
                subtitleSearchPanel,
                autoEqPanel,
                shortcutsOverlay,
                dropOverlayPrompt,
                asrProgressCapsule};
    }

private:
    Value value_ = hud;
};

// The raw value: the case name.
std::string_view toString(QuarlFloatingSurface surface);
// Exact, case-sensitive raw values only.
template <> std::optional<QuarlFloatingSurface> fromString<QuarlFloatingSurface>(std::string_view text);

} // namespace quarl

template <> struct std::hash<quarl::QuarlFloatingSurface> {
    std::size_t operator()(quarl::QuarlFloatingSurface surface) const noexcept {
        return std::hash<std::string_view>{}(quarl::toString(surface));
    }
};
