#pragma once
// StartupMode: the value of the preference "startupMode" (whether the previous queue comes back at
// launch), its texts, which are the preference's choices, and its titles in the settings window.

#include "PlayerCore/Foundation/EnumText.h"

#include <array>
#include <optional>
#include <string_view>

namespace quarl {

// Whether the previous queue comes back at launch.
enum class StartupMode { fresh, resume };

// The stored texts, in the order the settings window offers them.
inline constexpr std::array<EnumText<StartupMode>, 2> startupModeTexts{{
    {StartupMode::fresh, "fresh"},
    {StartupMode::resume, "resume"},
}};

constexpr std::string_view toString(StartupMode mode) {
    return textIn(startupModeTexts, mode);
}

template <> constexpr std::optional<StartupMode> fromString<StartupMode>(std::string_view text) {
    return valueIn(startupModeTexts, text);
}

constexpr std::string_view title(StartupMode mode) {
    switch (mode) {
    case StartupMode::fresh:
        return "全新空白";
    case StartupMode::resume:
        return "延续上次";
    }
    return {};
}

} // namespace quarl
