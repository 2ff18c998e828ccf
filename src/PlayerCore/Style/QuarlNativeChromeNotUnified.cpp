#include "PlayerCore/Style/QuarlNativeChromeNotUnified.h"

namespace quarl {

std::string_view QuarlNativeChromeNotUnified::rawValue() const {
    switch (value_) {
    case aspectRatioMenu:
        return "aspectRatioMenu";
    case trackMenu:
        return "trackMenu";
    case outputDeviceMenu:
        return "outputDeviceMenu";
    case contextMenus:
        return "contextMenus";
    case openPanel:
        return "openPanel";
    case alerts:
        return "alerts";
    }
    return "aspectRatioMenu";
}

std::optional<QuarlNativeChromeNotUnified> QuarlNativeChromeNotUnified::fromRawValue(std::string_view raw) {
    for (QuarlNativeChromeNotUnified chrome : allCases()) {
        if (chrome.rawValue() == raw) {
            return chrome;
        }
    }
    return std::nullopt;
}

} // namespace quarl
