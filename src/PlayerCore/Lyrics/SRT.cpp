// SRT: subtitle text turned into LRC lyrics text.
#include "PlayerCore/Lyrics/SRT.h"

#include "PlayerCore/Foundation/UnicodeText.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

namespace quarl {

namespace {

// ASCII digits only: a time written in other digits is no time.
const text::Regex& startTime() {
    static const text::Regex pattern("([0-9]+):([0-9]+):([0-9]+)[,.]([0-9]+)\\s*-->");
    return pattern;
}

// Markup tags ("<i>", "</font>") and brace override blocks ("{\an8}").
const text::Regex& markup() {
    static const text::Regex pattern("<[^>]+>|\\{[^}]+\\}");
    return pattern;
}

// The value of a run of ASCII digits, held at a ceiling far above any real time so that the
// minutes (hours × 60 + minutes) cannot overflow.
int64_t digitsValue(std::string_view digits) {
    constexpr int64_t ceiling = 1'000'000'000'000;
    int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value >= ceiling) {
            return ceiling;
        }
    }
    return value;
}

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(from));
            return pieces;
        }
        pieces.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
}

} // namespace

std::string SRT::toLRC(std::string_view srt) {
    std::string source;
    source.reserve(srt.size());
    for (char c : srt) {
        if (c != '\r') {
            source.push_back(c);
        }
    }
    std::string out;
    bool first = true;
    for (std::string_view block : split(source, "\n\n")) {
        std::vector<std::string_view> lines;
        for (std::string_view line : split(block, "\n")) {
            if (!line.empty()) {
                lines.push_back(line);
            }
        }
        size_t timingAt = lines.size();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find("-->") != std::string_view::npos) {
                timingAt = i;
                break;
            }
        }
        if (timingAt == lines.size()) {
            continue;
        }
        // Only the block's first "-->" line is read; when its start time is unreadable the block
        // yields nothing.
        const std::optional<text::Regex::Match> match = startTime().firstMatch(lines[timingAt]);
        if (!match || match->groups.size() < 5 || !match->groups[1] || !match->groups[2] || !match->groups[3] ||
            !match->groups[4]) {
            continue;
        }
        const int64_t minutes = digitsValue(*match->groups[1]) * 60 + digitsValue(*match->groups[2]);
        const int64_t seconds = digitsValue(*match->groups[3]);
        // Hundredths: the fraction's first two digits; a single digit is tenths.
        const std::string& fraction = *match->groups[4];
        const int64_t hundredths = fraction.size() == 1 ? digitsValue(fraction) * 10 : digitsValue(fraction.substr(0, 2));

        std::string words;
        for (size_t i = timingAt + 1; i < lines.size(); ++i) {
            if (i > timingAt + 1) {
                words += ' ';
            }
            words += lines[i];
        }
        words = markup().replaceAll(words, "");

        char tag[96];
        std::snprintf(tag, sizeof tag, "[%02" PRId64 ":%02" PRId64 ".%02" PRId64 "]", minutes, seconds, hundredths);
        if (!first) {
            out += '\n';
        }
        first = false;
        out += tag;
        out += words;
    }
    return out;
}

} // namespace quarl
