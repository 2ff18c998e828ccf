#pragma once
// The one form of enum <-> text: `toString(E)` beside each enum, and `fromString<E>(text)`, an explicit
// specialisation of the template below declared beside the enum; plus the lookup both read from a table.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quarl {

// The value whose text is exactly `text` (case-sensitive), or nothing. Each enum declares its own
// specialisation next to its `toString`.
template <typename E> std::optional<E> fromString(std::string_view text);

// One row of an enum's text table.
template <typename E> struct EnumText {
    E value;
    std::string_view text;
};

// The text of `value` in `table`; `fallback` when the table has no row for it.
template <typename E, std::size_t N>
constexpr std::string_view textIn(const std::array<EnumText<E>, N>& table, E value,
                                  std::string_view fallback = {}) {
    for (const auto& row : table) {
        if (row.value == value) {
            return row.text;
        }
    }
    return fallback;
}

// The value whose text in `table` is exactly `text`, or nothing.
template <typename E, std::size_t N>
constexpr std::optional<E> valueIn(const std::array<EnumText<E>, N>& table, std::string_view text) {
    for (const auto& row : table) {
        if (row.text == text) {
            return row.value;
        }
    }
    return std::nullopt;
}

} // namespace quarl
