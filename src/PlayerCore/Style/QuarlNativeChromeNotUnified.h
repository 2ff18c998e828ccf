#pragma once
// QuarlNativeChromeNotUnified: the platform-drawn surfaces outside the frosted recipe, and their raw values.

#include "PlayerCore/Foundation/EnumText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quarl {

// The surfaces drawn by the platform itself that stay outside the frosted recipe. Nothing branches on
// it; it is the authoritative list. The raw value is the case name.
class QuarlNativeChromeNotUnified {
public:
    enum Value : uint8_t {
        aspectRatioMenu,  // the video aspect-ratio menu
        trackMenu,        // the play bar's track menu
        outputDeviceMenu, // the audio output device menu
        contextMenus,     // every context menu
        openPanel,        // the file open dialog
        alerts,           // the alert windows
    };

    constexpr QuarlNativeChromeNotUnified() = default; // aspectRatioMenu
    constexpr QuarlNativeChromeNotUnified(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static constexpr std::array<QuarlNativeChromeNotUnified, 6> allCases() {
        return {aspectRatioMenu, trackMenu, outputDeviceMenu, contextMenus, openPanel, alerts};
    }

private:
    Value value_ = aspectRatioMenu;
};

// The raw value: the case name.
std::string_view toString(QuarlNativeChromeNotUnified chrome);
// Exact, case-sensitive raw values only.
template <>
std::optional<QuarlNativeChromeNotUnified> fromString<QuarlNativeChromeNotUnified>(std::string_view text);

} // namespace quarl

template <> struct std::hash<quarl::QuarlNativeChromeNotUnified> {
    std::size_t operator()(quarl::QuarlNativeChromeNotUnified chrome) const noexcept {
        return std::hash<std::string_view>{}(quarl::toString(chrome));
    }
};
