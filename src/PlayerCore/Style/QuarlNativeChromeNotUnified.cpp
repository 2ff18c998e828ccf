// QuarlNativeChromeNotUnified: the raw value of each case.
#include "PlayerCore/Style/QuarlNativeChromeNotUnified.h"

namespace quarl {

namespace {

// The raw value of each case: the case name.
constexpr std::array<EnumText<QuarlNativeChromeNotUnified>, 6> texts{{
    {QuarlNativeChromeNotUnified::aspectRatioMenu, "aspectRatioMenu"},
    {QuarlNativeChromeNotUnified::trackMenu, "trackMenu"},
    {QuarlNativeChromeNotUnified::outputDeviceMenu, "outputDeviceMenu"},
    {QuarlNativeChromeNotUnified::contextMenus, "contextMenus"},
    {QuarlNativeChromeNotUnified::openPanel, "openPanel"},
    {QuarlNativeChromeNotUnified::alerts, "alerts"},
}};

} // namespace

std::string_view toString(QuarlNativeChromeNotUnified chrome) {
    return textIn(texts, chrome);
}

template <>
std::optional<QuarlNativeChromeNotUnified> fromString<QuarlNativeChromeNotUnified>(std::string_view text) {
    return valueIn(texts, text);
}

} // namespace quarl
