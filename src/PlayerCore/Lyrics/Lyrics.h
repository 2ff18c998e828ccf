#pragma once
// Lyrics: the words of a song.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// The words of a song: timed lines from LRC text (synced), or the plain lines of any other text.
struct Lyrics {
    struct Line {
        double time = 0;  // seconds from the start of the track, never negative; 0 for plain lyrics
        std::string text; // without time tags, trimmed of spaces and tabs; may be empty for a timed line

        bool operator==(const Line&) const = default;
    };

    std::vector<Line> lines; // synced lyrics are ordered by time, earliest first
    bool isSynced = false;   // true when at least one time tag was found

    // Reads LRC text ("[mm:ss.xx]text", "[offset:ms]"), or plain text when it holds no time tag.
    // Never fails.
    static Lyrics parse(std::string_view text);

    // The index of the line current at `seconds`: the last line that starts at or before it.
    // Nothing for plain lyrics, before the first line, or for a time that is not a number.
    std::optional<size_t> index(double seconds) const;

    bool operator==(const Lyrics&) const = default;
};

} // namespace quarl
