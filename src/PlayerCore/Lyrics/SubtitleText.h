#pragma once
// SubtitleText: subtitle and lyrics text read as lines and as SRT cue blocks, the one reading that
// the SRT conversion and the recognizer clean-up share.

#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// Holds the text with every carriage return removed, so LF and CRLF files read the same; the lines
// and cues point into it and live as long as it.
class SubtitleText {
public:
    // One SRT cue block: its timing line (the block's first line holding "-->") and the non-empty
    // lines after it. The cue number, which stands before the timing line, is not kept.
    struct Cue {
        std::string_view timing;
        std::vector<std::string_view> lines;

        // The text lines joined with `separator`.
        std::string joinedLines(std::string_view separator) const;
    };

    explicit SubtitleText(std::string_view text);
    SubtitleText(const SubtitleText&) = delete;
    SubtitleText& operator=(const SubtitleText&) = delete;

    // The non-empty lines of the whole text, in order.
    std::vector<std::string_view> lines() const;
    // The cue blocks, in order: the text split at every "\n\n" (so three or more line feeds part
    // blocks as one blank line does), empty lines dropped; a block without a timing line is none.
    std::vector<Cue> cues() const;

private:
    std::string text_;
};

} // namespace quarl
