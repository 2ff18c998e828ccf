#pragma once
// LyricsOutcome: what one online lyrics lookup came to.

#include <string>

namespace quarl {

// What one online lyrics lookup came to.
struct LyricsOutcome {
    enum class Kind {
        found,    // `lyrics` holds the LRC text; `cached` when the disk cache answered
        notFound, // no usable lyrics; `cached` when a fresh miss marker answered without a request
        failed,   // a request failed; `message` says why and nothing was cached
    };
    Kind kind = Kind::notFound;
    std::string lyrics;
    bool cached = false;
    std::string message;
};

} // namespace quarl
