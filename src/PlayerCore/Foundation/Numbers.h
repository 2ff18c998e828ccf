#pragma once
// Numbers: rounding halves away from zero, safe conversion to integers, number texts and their parsing.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace quarl {

// Rounds to the nearest whole number, halves away from zero (2.5 → 3, −2.5 → −3).
inline double roundHalfAway(double value) {
    return std::round(value);
}

// Rounds to `decimals` places, halves away from zero.
double roundHalfAway(double value, int decimals);

// Converts a double to an integer type without undefined behaviour: NaN gives `fallback`,
// values outside the type's range give its limits. The value is truncated toward zero.
template <typename Int> Int clampToInt(double value, Int fallback = 0) {
    if (std::isnan(value)) {
        return fallback;
    }
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    // For 64-bit types max() is not representable and rounds up to 2^63, which the `>=` below
    // sends to max(); every double under it converts.
    constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= lo) {
        return std::numeric_limits<Int>::min();
    }
    if (value >= hi) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(value);
}

// Rounds half away from zero, then clamps to the integer type (NaN gives `fallback`).
template <typename Int> Int roundToInt(double value, Int fallback = 0) {
    return clampToInt<Int>(roundHalfAway(value), fallback);
}

// A finite value or `fallback`.
// t limited to 0 … 1, written so that every machine computes the same bytes; NaN stays NaN.
inline double clamp01(double t) {
    if (t <= 0) {
        return 0;
    }
    return t > 1 ? 1 : t;
}

inline double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Locale-free number texts.
namespace numtext {
// Fixed notation with exactly `decimals` places ("%.2f" in the C locale), halves away from zero.
std::string fixed(double value, int decimals);
// The shortest text that reads back as the same double ("0.1", "120", "1e+300").
std::string shortest(double value);
// Integer text.
std::string integer(long long value);
} // namespace numtext

enum class NumberSyntax {
    decimal,     // optional sign, digits, optional "." and fraction
    withExponent // as decimal, plus an optional exponent ("1e3", "2.5E-2")
};

// The one strict number parser: the whole text must be the number (no blanks around it), the
// result must be finite. Accepts "12", "-3.5", "+0.25", ".5" and "5."; refuses "", "-", ".",
// "0x10", "inf", "nan", "1,5" and texts with anything around the number.
std::optional<double> parseNumber(std::string_view text, NumberSyntax syntax = NumberSyntax::decimal);

// Strict integer parser: optional sign and digits only, within the range of int64.
std::optional<int64_t> parseInteger(std::string_view text);

} // namespace quarl
