// Numbers: rounding halves away from zero, safe conversion to integers, number texts and their parsing.
#include "PlayerCore/Foundation/Numbers.h"

#include <charconv>
#include <cstdio>

namespace quarl {

// Rounds doubles and converts numbers to and from text without regard to the locale, by way of
// to_chars and from_chars. numtext::fixed rounds with roundHalfAway before it prints. parseNumber
// checks the syntax itself and leaves only the conversion to from_chars, while parseInteger relies
// on from_chars for both. The functions keep no state, and the parsers report a refused text as an
// empty optional.
double roundHalfAway(double value, int decimals) {
    if (!std::isfinite(value)) {
        return value;
    }
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // At two places 1e308 would scale to infinity; a double that large has no fraction to round,
    // so it is returned unchanged.
    if (!std::isfinite(scaled)) {
        return value;
    }
    return std::round(scaled) / scale;
}

namespace numtext {

std::string fixed(double value, int decimals) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    }
    // to_chars rounds to nearest-even on exact ties of the binary value; round half away first so
    // that 0.125 → "0.13" as the player's texts expect.
    const double rounded = roundHalfAway(value, decimals);
    // Holds the 309 whole digits of the largest double, a sign, a point and up to 201 places;
    // callers must keep decimals within that.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    // "-0.00" reads as zero to a person: drop the sign of a rounded zero.
    if (!text.empty() && text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

std::string shortest(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string integer(long long value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace numtext

// The scan comes before from_chars because from_chars alone would accept "inf" and "nan", and an
// exponent even where the syntax forbids one.
std::optional<double> parseNumber(std::string_view text, NumberSyntax syntax) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t bodyStart = i;
    // Counts digits on both sides of the point, so "5." and ".5" pass while "." and "-" fail.
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (syntax == NumberSyntax::withExponent && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            ++j;
        }
        size_t expDigits = 0;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            ++j;
            ++expDigits;
        }
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (expDigits == 0) {
            return std::nullopt;
        }
        i = j;
    }
    // Whatever the scan did not consume refuses the text: "12px", or "1e3" under the decimal
    // syntax.
    if (i != text.size()) {
        return std::nullopt;
    }
    // The sign is left out because from_chars accepts no leading plus; a minus is applied at the
    // end.
    std::string_view body = text.substr(bodyStart);
    double value = 0;
    const auto result = std::from_chars(body.data(), body.data() + body.size(), value);
    // Out-of-range texts (overflow and denormal underflow alike) are refused.
    if (result.ec != std::errc{} || result.ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<int64_t> parseInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this check "+-5" would lose its plus and be read as -5.
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int64_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Reaching the end is required, so "12a" is refused, and 9223372036854775808 fails as out of
    // range.
    if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace quarl
