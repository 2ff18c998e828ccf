// SubtitleText: subtitle and lyrics text read as lines and as SRT cue blocks.
#include "PlayerCore/Lyrics/SubtitleText.h"

#include <cstddef>

namespace quarl {

namespace {

// The pieces between the occurrences of `separator` (empty pieces included).
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    // The result has at least one piece: a text without the separator, even an empty one, gives
    // itself as the only piece. "a\n\nb" split at "\n" gives "a", "" and "b".
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            pieces.push_back(text.substr(from));
            return pieces;
        }
        pieces.push_back(text.substr(from, at - from));
        // The search resumes behind the whole separator, so matches never overlap. "A\n\n\nB"
        // split at "\n\n" gives "A" and "\nB"; nonEmptyLines later drops the empty line left at
        // the front.
        from = at + separator.size();
    }
}

std::vector<std::string_view> nonEmptyLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::string_view line : split(text, "\n")) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace

SubtitleText::SubtitleText(std::string_view text) {
    text_.reserve(text.size());
    for (char c : text) {
        // Dropping every carriage return turns "\r\n\r\n" into "\n\n", the only block boundary
        // that cues() looks for.
        if (c != '\r') {
            text_.push_back(c);
        }
    }
}

std::string SubtitleText::Cue::joinedLines(std::string_view separator) const {
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            joined += separator;
        }
        joined += lines[i];
    }
    return joined;
}

std::vector<std::string_view> SubtitleText::lines() const {
    return nonEmptyLines(text_);
}

std::vector<SubtitleText::Cue> SubtitleText::cues() const {
    std::vector<Cue> cues;
    for (std::string_view block : split(text_, "\n\n")) {
        std::vector<std::string_view> lines = nonEmptyLines(block);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find("-->") != std::string_view::npos) {
                // A timing line at the end of its block gives an empty range, so the cue is kept
                // with no text lines.
                cues.push_back({lines[i], std::vector<std::string_view>(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                                                        lines.end())});
                // Only the first timing line opens a cue; a later line holding "-->" in the same
                // block stays in its text.
                break;
            }
        }
    }
    return cues;
}

} // namespace quarl
