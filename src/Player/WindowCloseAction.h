#pragma once

#include <optional>
#include <string_view>

namespace quarl {

// What closing the main window does.
enum class WindowCloseAction { minimize, quit };

constexpr std::string_view rawValue(WindowCloseAction action) {
    return action == WindowCloseAction::minimize ? "minimize" : "quit";
}

constexpr std::optional<WindowCloseAction> windowCloseActionFromRaw(std::string_view text) {
    if (text == "minimize") {
        return WindowCloseAction::minimize;
    }
    if (text == "quit") {
        return WindowCloseAction::quit;
    }
    return std::nullopt;
}

} // namespace quarl
