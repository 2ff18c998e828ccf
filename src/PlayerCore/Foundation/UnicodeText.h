#pragma once
// UnicodeText: unicode operations on UTF-8 texts: NFC, trimming, case folding, graphemes, UTF-8
// scanning, natural order and regular expressions.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl::text {

// All texts are UTF-8. Invalid sequences are treated as U+FFFD.

// Canonical composition (NFC), so canonically equivalent texts become byte-equal.
std::string nfc(std::string_view text);
// True when the two texts are canonically equivalent (case-sensitive).
bool canonicallyEqual(std::string_view a, std::string_view b);

// True for the tab and every Unicode space separator (general category Zs); line breaks are not.
bool isSpaceSeparator(char32_t c);
// Trims the tab and Unicode space separators from both ends; line breaks stay.
std::string trimSpaces(std::string_view text);
// Trims all white space and line breaks (Unicode White_Space) from both ends.
std::string trimWhitespace(std::string_view text);

// Unicode lower-casing (root locale).
std::string lowercased(std::string_view text);
// Unicode upper-casing (root locale).
std::string uppercased(std::string_view text);
// Simple case folding, for case-insensitive comparisons.
std::string caseFolded(std::string_view text);

// Number of user-perceived characters (extended grapheme clusters).
size_t graphemeCount(std::string_view text);
// The first `count` grapheme clusters of the text.
std::string truncateGraphemes(std::string_view text, size_t count);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view text);
// True when every byte is ASCII (each byte then is one character).
bool isAscii(std::string_view text);
// The length in bytes (1 … 4) of the well-formed UTF-8 sequence that starts at byte `at`; 0 when the
// bytes there are not one (or `at` is past the end). The one UTF-8 scanner of the player.
size_t utf8SequenceLength(std::string_view text, size_t at);

// Decodes UTF-8 to code points and back.
std::u32string toUtf32(std::string_view text);
std::string fromUtf32(std::u32string_view text);

// Natural ordering for file names and titles: digit runs compare by value ("Track 2" < "Track 10"),
// letters by the root collation. Returns <0, 0 or >0.
int naturalCompare(std::string_view a, std::string_view b);
// As naturalCompare, ignoring case differences.
int naturalCompareCaseInsensitive(std::string_view a, std::string_view b);

// A compiled Unicode regular expression (ICU syntax: \d, \s, \p{…} are the Unicode classes).
class Regex {
public:
    struct Match {
        size_t begin = 0; // byte offsets into the searched UTF-8 text
        size_t end = 0;
        std::vector<std::optional<std::string>> groups; // group 0 is the whole match
    };

    explicit Regex(std::string_view pattern, bool caseInsensitive = false);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    bool isValid() const;
    std::optional<Match> firstMatch(std::string_view text) const;
    std::vector<Match> allMatches(std::string_view text) const;
    // Replaces every match with `replacement` taken literally.
    std::string replaceAll(std::string_view text, std::string_view replacement) const;
    bool matches(std::string_view text) const { return firstMatch(text).has_value(); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace quarl::text
