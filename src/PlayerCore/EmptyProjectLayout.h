#pragma once

namespace quarl {

// Two layout rules of the main window.
struct EmptyProjectLayout {
    // The application header hides only while a video plays on the open stage in the full window.
    static bool showsApplicationHeader(bool queueIsEmpty, bool videoStageOpen, bool mini, bool nowPlaying) {
        (void)queueIsEmpty;
        return !(videoStageOpen && !mini && nowPlaying);
    }
    // The play chrome is always shown.
    static bool showsPlayChrome(bool, bool, bool, bool) { return true; }
};

} // namespace quarl
