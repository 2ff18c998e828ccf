#pragma once
// MainTab: the three tabs of the main window, their raw values and titles.

#include "PlayerCore/Foundation/EnumText.h"

#include <array>
#include <optional>
#include <string_view>

namespace quarl {

// The three tabs of the main window.
enum class MainTab { nowPlaying, playlist, equalizer };

inline constexpr std::array<MainTab, 3> allMainTabs{MainTab::nowPlaying, MainTab::playlist,
                                                    MainTab::equalizer};

// The raw value of each tab: the case name.
inline constexpr std::array<EnumText<MainTab>, 3> mainTabTexts{{
    {MainTab::nowPlaying, "nowPlaying"},
    {MainTab::playlist, "playlist"},
    {MainTab::equalizer, "equalizer"},
}};

constexpr std::string_view toString(MainTab tab) {
    return textIn(mainTabTexts, tab, "nowPlaying");
}

// The tab whose raw value is exactly `text` (case-sensitive), or nothing.
template <> constexpr std::optional<MainTab> fromString<MainTab>(std::string_view text) {
    return valueIn(mainTabTexts, text);
}

constexpr std::string_view title(MainTab tab) {
    switch (tab) {
    case MainTab::nowPlaying:
        return "正在播放";
    case MainTab::playlist:
        return "播放列表";
    case MainTab::equalizer:
        return "均衡器";
    }
    return "正在播放";
}

} // namespace quarl
