#pragma once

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
    // Exact, case-sensitive raw values only.
    static std::optional<QuarlSurfaceVariant> fromRawValue(std::string_view raw);
    std::string_view rawValue() const;

private:
    Value value_ = regular;
};

} // namespace quarl

template <> struct std::hash<quarl::QuarlSurfaceVariant> {
    std::size_t operator()(quarl::QuarlSurfaceVariant variant) const noexcept {
        return std::hash<std::string_view>{}(variant.rawValue());
    }
};
