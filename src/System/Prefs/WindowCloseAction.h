#pragma once
// WindowCloseAction: the value of the preference "windowCloseAction" (what closing the main window
// does), its texts, which are the preference's choices, and its titles in the settings window.

#include "PlayerCore/Foundation/EnumText.h"

#include <array>
#include <optional>
#include <string_view>

namespace quarl {

// What closing the main window does.
enum class WindowCloseAction { minimize, quit };

// The stored texts, in the order the settings window offers them.
inline constexpr std::array<EnumText<WindowCloseAction>, 2> windowCloseActionTexts{{
    {WindowCloseAction::minimize, "minimize"},
    {WindowCloseAction::quit, "quit"},
}};

constexpr std::string_view toString(WindowCloseAction action) {
    return textIn(windowCloseActionTexts, action);
}

template <> constexpr std::optional<WindowCloseAction> fromString<WindowCloseAction>(std::string_view text) {
    return valueIn(windowCloseActionTexts, text);
}

constexpr std::string_view title(WindowCloseAction action) {
    switch (action) {
    case WindowCloseAction::minimize:
        return "最小化";
    case WindowCloseAction::quit:
        return "彻底退出";
    }
    return {};
}

} // namespace quarl
