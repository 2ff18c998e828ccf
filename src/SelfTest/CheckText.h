#pragma once
// CheckText: the number and flag forms of the check groups' log lines.

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace quarl::selftest {

// A flag as the log writes it: "true" or "false".
inline std::string flagText(bool value) {
    return value ? "true" : "false";
}

// A printf-style text ("%.1f fps", "%d / %d").
[[gnu::format(printf, 1, 2)]] inline std::string printfText(const char* pattern, ...) {
    char buffer[512];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

// A number with a fixed count of decimals ("%.1f" and the like).
inline std::string fixedText(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// The shortest text that reads back as the same double, with ".0" for a whole number ("1.0", "1.01").
inline std::string plainText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string digits(buffer, result.ptr);
    if (digits.find_first_of(".en") == std::string::npos) {
        digits += ".0";
    }
    return digits;
}

} // namespace quarl::selftest
