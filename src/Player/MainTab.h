/*
 * Lists the main window's tabs and maps each to a fixed text key and a displayed title, with a
 * lookup from the key back to the tab.
 */
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace quarl {

// The three tabs of the main window.
enum class MainTab { nowPlaying, playlist, equalizer };

// `mainTabFromRaw` searches this list, so a tab missing here could not be found by its key.
inline constexpr std::array<MainTab, 3> allMainTabs{MainTab::nowPlaying, MainTab::playlist,
                                                    MainTab::equalizer};

constexpr std::string_view rawValue(MainTab tab) {
    switch (tab) {
    case MainTab::nowPlaying:
        return "nowPlaying";
    case MainTab::playlist:
        return "playlist";
    case MainTab::equalizer:
        return "equalizer";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "nowPlaying";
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

// The tab whose raw value is exactly `text` (case-sensitive), or nothing.
constexpr std::optional<MainTab> mainTabFromRaw(std::string_view text) {
    // Compares against `rawValue` itself, so both directions share one set of strings.
    for (MainTab tab : allMainTabs) {
        if (rawValue(tab) == text) {
            return tab;
        }
    }
    return std::nullopt;
}

} // namespace quarl
