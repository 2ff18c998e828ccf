#pragma once
// WindowCloseAction: what closing the main window does, and its text form.

#include "PlayerCore/Foundation/EnumText.h"

#include <array>
#include <optional>
#include <string_view>

namespace quarl {

// What closing the main window does.
enum class WindowCloseAction { minimize, quit };

// The stored texts of the preference "windowCloseAction".
inline constexpr std::array<EnumText<WindowCloseAction>, 2> windowCloseActionTexts{{
    {WindowCloseAction::minimize, "minimize"},
    {WindowCloseAction::quit, "quit"},
}};

constexpr std::string_view toString(WindowCloseAction action) {
    return textIn(windowCloseActionTexts, action, "quit");
}

template <> constexpr std::optional<WindowCloseAction> fromString<WindowCloseAction>(std::string_view text) {
    return valueIn(windowCloseActionTexts, text);
}

} // namespace quarl
