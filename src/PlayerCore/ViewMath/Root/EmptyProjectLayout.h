#pragma once
// EmptyProjectLayout: two layout rules of the main window.

#include "PlayerCore/ViewMath/Stage/VideoLayout.h"

namespace quarl {

// Two layout rules of the main window.
struct EmptyProjectLayout {
    // The application header hides only while a video plays on the open stage in the full window;
    // an empty queue changes nothing.
    static bool showsApplicationHeader(bool /*queueIsEmpty*/, bool videoStageOpen, bool mini,
                                       bool nowPlaying) {
        return VideoLayout::showsApplicationHeader(videoStageOpen, mini, nowPlaying);
    }
    // The play chrome is always shown.
    static bool showsPlayChrome(bool /*queueIsEmpty*/, bool videoStageOpen, bool mini, bool nowPlaying) {
        return VideoLayout::showsPlayChrome(videoStageOpen, mini, nowPlaying);
    }
};

} // namespace quarl
