// Lyrics: the words of a song.
#include "PlayerCore/Lyrics/Lyrics.h"

#include "PlayerCore/Foundation/Numbers.h"
#include "PlayerCore/Foundation/UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <unicode/uchar.h>

namespace quarl {

namespace {

// Line feed, vertical tab, form feed, carriage return, NEL, line and paragraph separators.
bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Splits at every line break character ("\r\n" gives an empty line between the two) and trims
// each line of spaces and tabs.
std::vector<std::string> trimmedLines(std::string_view text) {
    std::vector<std::string> lines;
    std::u32string current;
    // Decoded first, because NEL and the line and paragraph separators take several bytes in UTF-8
    // and a byte scan would miss them.
    for (const char32_t c : text::toUtf32(text)) {
        if (isLineBreak(c)) {
            lines.push_back(text::trimSpaces(text::fromUtf32(current)));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    // The last line has no break behind it, so it is added here. An empty text therefore gives one
    // empty line.
    lines.push_back(text::trimSpaces(text::fromUtf32(current)));
    return lines;
}

// The value of a run of decimal digits (any script's digits, as the tag pattern's \d accepts them).
double digitsValue(std::string_view digits) {
    double value = 0;
    for (const char32_t c : text::toUtf32(digits)) {
        // u_charDigitValue gives -1 for a character that is no decimal digit; the maximum counts
        // it as 0.
        value = value * 10 + std::max(0, u_charDigitValue(static_cast<UChar32>(c)));
    }
    return value;
}

// Counts code points, not bytes, since digits of other scripts take more than one byte each.
size_t digitCount(std::string_view digits) {
    return text::toUtf32(digits).size();
}

// Folds only ASCII letters, so "[Offset:" matches too. offsetSeconds relies on this check: it
// skips the tag's 8 bytes without looking.
bool startsWithOffsetTag(std::string_view line) {
    constexpr std::string_view tag = "[offset:";
    if (line.size() < tag.size()) {
        return false;
    }
    for (size_t i = 0; i < tag.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
        if (lower != tag[i]) {
            return false;
        }
    }
    return true;
}

// The offset in seconds of an "[offset:ms]" line; 0 when its value is not a number.
double offsetSeconds(const std::string& line) {
    const std::string rest = line.substr(8);
    const size_t count = text::graphemeCount(rest);
    // The last character is dropped as the closing bracket: "[offset:500]" leaves "500]", then
    // "500", which is 0.5 seconds. The count test keeps count - 1 from wrapping around when
    // nothing follows the tag.
    const std::string value = text::trimSpaces(count > 0 ? text::truncateGraphemes(rest, count - 1) : "");
    const auto ms = parseNumber(value, NumberSyntax::withExponent);
    return ms ? *ms / 1000.0 : 0.0;
}

const text::Regex& timeTag() {
    // Group 1 is minutes, group 2 seconds and group 3 the optional fraction. The pattern is
    // compiled once, on first use.
    static const text::Regex pattern(R"(\[(\d{1,3}):(\d{1,2})(?:[.:](\d{1,3}))?\])");
    return pattern;
}

} // namespace

Lyrics Lyrics::parse(std::string_view text) {
    Lyrics result;
    double offset = 0;
    std::vector<std::string> lines = trimmedLines(text);
    for (const std::string& line : lines) {
        if (startsWithOffsetTag(line)) {
            // Applies to the timed lines after it, until another offset line replaces it.
            offset = offsetSeconds(line);
            continue;
        }
        const auto tags = timeTag().allMatches(line);
        if (tags.empty()) {
            continue;
        }
        // The words start behind the last tag and are shared by every tag of the line:
        // "[00:10][01:20]la" gives "la" at 10 and at 80 seconds.
        const std::string words = text::trimSpaces(std::string_view(line).substr(tags.back().end));
        for (const auto& tag : tags) {
            double seconds = digitsValue(*tag.groups[1]) * 60 + digitsValue(*tag.groups[2]);
            if (tag.groups[3]) {
                // Dividing by the number of digits written keeps leading zeros meaningful: "5" is
                // 0.5, "05" is 0.05.
                seconds += digitsValue(*tag.groups[3]) /
                           std::pow(10.0, static_cast<double>(digitCount(*tag.groups[3])));
            }
            // A positive offset makes the words appear earlier; a time pushed below zero is held
            // at 0.
            seconds -= offset;
            result.lines.push_back({seconds < 0 ? 0.0 : seconds, words});
        }
    }
    if (!result.lines.empty()) {
        // Needed since repeated tags put times out of order and index() searches by halves. A
        // stable sort leaves lines of equal time in text order.
        std::stable_sort(result.lines.begin(), result.lines.end(),
                         [](const Line& a, const Line& b) { return a.time < b.time; });
        result.isSynced = true;
        return result;
    }
    // No time tag was found anywhere, so the non-empty lines are kept as plain words, all at time
    // 0.
    for (std::string& line : lines) {
        if (!line.empty()) {
            result.lines.push_back({0.0, std::move(line)});
        }
    }
    return result;
}

std::optional<size_t> Lyrics::index(double seconds) const {
    // NaN must be refused here: it compares as not less than any time, so the search would run to
    // the end and report the last line.
    if (!isSynced || lines.empty() || std::isnan(seconds)) {
        return std::nullopt;
    }
    // Finds the first line that starts later; the one before it is current. With times 10, 20, 20,
    // 30 and 20 seconds, that is position 3, so the result is 2, the last of the equal lines.
    // Before the first line there is no result.
    const auto after = std::upper_bound(lines.begin(), lines.end(), seconds,
                                        [](double t, const Line& line) { return t < line.time; });
    if (after == lines.begin()) {
        return std::nullopt;
    }
    return static_cast<size_t>(after - lines.begin() - 1);
}

} // namespace quarl
