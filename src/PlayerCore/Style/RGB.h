#pragma once
// RGB: a gamma-encoded sRGB colour, channels nominally 0…1.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace quarl {

// A gamma-encoded sRGB colour, channels nominally 0…1. Values outside that range are kept as they
// are until `clamped()` is asked for.
struct RGB {
    double r = 0;
    double g = 0;
    double b = 0;

    constexpr RGB() = default;
    constexpr RGB(double red, double green, double blue) : r(red), g(green), b(blue) {}

    // A colour written as 0xRRGGBB; bits 24 to 31 are ignored.
    static constexpr RGB fromHex(uint32_t value) {
        return RGB(static_cast<double>((value >> 16) & 0xFF) / 255.0,
                   static_cast<double>((value >> 8) & 0xFF) / 255.0,
                   static_cast<double>(value & 0xFF) / 255.0);
    }

    // "#RRGGBB", upper-case, each channel × 255 rounded half away from zero, not clamped.
    std::string hex() const;

    // Each channel limited to 0…1.
    RGB clamped() const;

    // Relative luminance of the linearised channels (Rec. 709 weights).
    double luminance() const;

    friend constexpr bool operator==(const RGB&, const RGB&) = default;
};

// The sRGB transfer function: gamma-encoded channel to linear light.
double srgbToLinear(double c);
// The inverse transfer function: linear light to gamma-encoded channel (not clamped).
double linearToSrgb(double c);

// Keyed JSON object {"r", "g", "b"}; all three keys are required when decoding.
void to_json(nlohmann::json& json, const RGB& color);
void from_json(const nlohmann::json& json, RGB& color);

} // namespace quarl

template <> struct std::hash<quarl::RGB> { std::size_t operator()(const quarl::RGB& c) const noexcept; };
