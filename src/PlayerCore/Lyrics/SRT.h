#pragma once
// SRT: subtitle text turned into LRC lyrics text.

#include <string>
#include <string_view>

namespace quarl {

struct SRT {
    // One LRC line per cue with a readable start time, "[mm:ss.xx]" (all minutes, hours included)
    // followed by the cue's text lines joined with spaces, markup tags and brace blocks removed;
    // lines joined with "\n", none after the last. The end time is ignored. A one-digit fraction
    // counts as tenths ("3.5" is 3.50 s). Malformed blocks are skipped; never fails.
    static std::string toLRC(std::string_view srt);
};

} // namespace quarl
