#pragma once

#include <optional>
#include <string_view>

namespace quarl {

// Whether the previous queue comes back at launch.
enum class StartupMode { fresh, resume };

constexpr std::string_view rawValue(StartupMode mode) {
    return mode == StartupMode::fresh ? "fresh" : "resume";
}

constexpr std::optional<StartupMode> startupModeFromRaw(std::string_view text) {
    if (text == "fresh") {
        return StartupMode::fresh;
    }
    if (text == "resume") {
        return StartupMode::resume;
    }
    return std::nullopt;
}

} // namespace quarl
