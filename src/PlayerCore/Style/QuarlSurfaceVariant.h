#pragma once
// QuarlSurfaceVariant: how see-through a frosted surface is, and its raw value.

#include "PlayerCore/Foundation/EnumText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quarl {

// How see-through a frosted surface is: the ordinary surface of panels and bars, the more
// see-through one (lighter wash, ultra-thin material), or the surface of things that float above
// the content (pop-overs, overlays, capsules). The raw value is the case name.
class QuarlSurfaceVariant {
public:
    enum Value : uint8_t { regular, clear, floating };

    constexpr QuarlSurfaceVariant() = default; // regular
    constexpr QuarlSurfaceVariant(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static constexpr std::array<QuarlSurfaceVariant, 3> allCases() { return {regular, clear, floating}; }

private:
    Value value_ = regular;
};

// The raw value: the case name.
std::string_view toString(QuarlSurfaceVariant variant);
// Exact, case-sensitive raw values only.
template <> std::optional<QuarlSurfaceVariant> fromString<QuarlSurfaceVariant>(std::string_view text);

} // namespace quarl

template <> struct std::hash<quarl::QuarlSurfaceVariant> {
    std::size_t operator()(quarl::QuarlSurfaceVariant variant) const noexcept {
        return std::hash<std::string_view>{}(quarl::toString(variant));
    }
};
