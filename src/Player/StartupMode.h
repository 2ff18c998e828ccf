#pragma once
// StartupMode: whether the previous queue comes back at launch, and its text form.

#include "PlayerCore/Foundation/EnumText.h"

#include <array>
#include <optional>
#include <string_view>

namespace quarl {

// Whether the previous queue comes back at launch.
enum class StartupMode { fresh, resume };

// The stored texts of the preference "startupMode".
inline constexpr std::array<EnumText<StartupMode>, 2> startupModeTexts{{
    {StartupMode::fresh, "fresh"},
    {StartupMode::resume, "resume"},
}};

constexpr std::string_view toString(StartupMode mode) {
    return textIn(startupModeTexts, mode, "fresh");
}

template <> constexpr std::optional<StartupMode> fromString<StartupMode>(std::string_view text) {
    return valueIn(startupModeTexts, text);
}

} // namespace quarl
