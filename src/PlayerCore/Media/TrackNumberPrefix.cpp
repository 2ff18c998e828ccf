// TrackNumberPrefix: a plain reading for printable ASCII names, the pattern for every other.
#include "PlayerCore/Media/TrackNumberPrefix.h"

#include "PlayerCore/Foundation/UnicodeText.h"

#include <algorithm>

namespace quarl {

namespace {

bool isPrintableAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

size_t skipBlanks(std::string_view text, size_t at) {
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    return at;
}

// In printable ASCII the only blank is the space and the only digits are 0 to 9, so the pattern
// reads as: spaces, one to three digits (a fourth digit fails it), spaces, then "-" or "." and
// spaces, or else at least one space (the last one being the separator).
size_t asciiPrefixLength(std::string_view name) {
    const size_t digits = skipBlanks(name, 0);
    size_t end = digits;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') {
        ++end;
    }
    if (end == digits || end - digits > 3) {
        return 0;
    }
    const size_t blanks = skipBlanks(name, end);
    if (blanks < name.size() && (name[blanks] == '-' || name[blanks] == '.')) {
        return skipBlanks(name, blanks + 1);
    }
    return blanks > end ? blanks : 0;
}

} // namespace

std::size_t trackNumberPrefixLength(std::string_view name) {
    // Most names are plain ASCII: read without the regular expression engine, which costs more
    // than the rest of an item's making when thousands of files are opened at once.
    if (isPrintableAscii(name)) {
        return asciiPrefixLength(name);
    }
    static const text::Regex prefix(R"(^\s*\d{1,3}\s*[-.、 ]\s*)");
    if (const auto match = prefix.firstMatch(name); match && match->begin == 0) {
        return match->end;
    }
    return 0;
}

} // namespace quarl
