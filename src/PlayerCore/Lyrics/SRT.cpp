// SRT: subtitle text turned into LRC lyrics text.
#include "PlayerCore/Lyrics/SRT.h"

#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Lyrics/SubtitleText.h"

#include <cinttypes>
#include <cstdio>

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

} // namespace

std::string SRT::toLRC(std::string_view srt) {
    const SubtitleText text(srt);
    std::string out;
    bool first = true;
    for (const SubtitleText::Cue& cue : text.cues()) {
        // Only the block's first "-->" line is read; when its start time is unreadable the block
        // yields nothing.
        const std::optional<text::Regex::Match> match = startTime().firstMatch(cue.timing);
        if (!match || match->groups.size() < 5 || !match->groups[1] || !match->groups[2] || !match->groups[3] ||
            !match->groups[4]) {
            continue;
        }
        const int64_t minutes = digitsValue(*match->groups[1]) * 60 + digitsValue(*match->groups[2]);
        const int64_t seconds = digitsValue(*match->groups[3]);
        // Hundredths: the fraction's first two digits; a single digit is tenths.
        const std::string& fraction = *match->groups[4];
        const int64_t hundredths = fraction.size() == 1 ? digitsValue(fraction) * 10 : digitsValue(fraction.substr(0, 2));

        const std::string words = markup().replaceAll(cue.joinedLines(" "), "");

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
