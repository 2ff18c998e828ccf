#pragma once
// AsciiText: the byte-wise text helpers every module shares: plain searches, ASCII case and
// ASCII blanks. Unicode-aware operations (NFC, case folding, graphemes) are in UnicodeText.h.

#include <string>
#include <string_view>

namespace quarl::text {

// Whether `text` begins, ends with or holds `part`, byte for byte.
constexpr bool startsWith(std::string_view text, std::string_view part) { return text.starts_with(part); }
constexpr bool endsWith(std::string_view text, std::string_view part) { return text.ends_with(part); }
constexpr bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// ASCII letters lower-cased (upper-cased); every other byte, UTF-8 sequences included, stays as it
// is, whatever the process's locale.
inline std::string asciiLowercased(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}
inline std::string asciiUppercased(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Spaces and tabs trimmed from both ends (the ASCII blanks; UnicodeText.h trims every space).
constexpr std::string_view trimmedBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace quarl::text
