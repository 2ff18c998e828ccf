#pragma once
// ASRCleanup: removes the lines a speech recognizer invents (credits, sign-offs, endless repeats)
// from its SRT and LRC output.

#include <string>
#include <string_view>
#include <utility>

namespace quarl {

// Pure clean-up of recognizer output. The junk patterns are compiled once per process and shared;
// every operation may be called from any thread.
struct ASRCleanup {
    // A cleaned text and how many cues or lines were removed from it.
    using Cleaned = std::pair<std::string, int>;

    // True when the text, trimmed of white space and line breaks, is empty or holds a junk
    // phrase (subtitle-group credits, requests to subscribe or like, sign-offs).
    static bool isJunk(std::string_view text);
    // The comparison key of a line: lower-cased, letters and numbers only (Chinese characters are
    // letters). Lines with equal keys are repeats of each other.
    static std::string norm(std::string_view text);

    // Drops empty and junk cues and every repeat after the second of a run, then numbers the kept
    // cues from 1. Blocks without a timing line are dropped without being counted.
    static Cleaned cleanSRT(std::string_view text);
    // Drops empty and junk timed lines (tag lines with nothing after "]" too) and every repeat after
    // the second of a run; untimed lines stay as they are and do not break a run.
    static Cleaned cleanLRC(std::string_view text);
};

} // namespace quarl
