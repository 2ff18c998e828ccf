#pragma once
// WindowShellState: the window concern's state of the window modes (mini window, resize animation,
// drop hover, swipe).

#include "PlayerCore/ViewMath/Mini/MiniWindowLayout.h"
#include "PlayerCore/ViewMath/Stage/VideoPlacement.h"
#include "System/Time/DelayTask.h"

#include <optional>

namespace quarl {

struct WindowShellState {
    // The frame just before the mini window was entered; cleared on leaving.
    std::optional<WindowFrame> frameBeforeMini;
    // The running resize animation: its next tick, and a generation that retires older ticks.
    DelayTask windowAnim;
    int windowAnimGeneration = 0;
    // Retries after leaving full screen for the mini window, or the mini window for full screen.
    DelayTask retryWork;
    // A file drag hovers the main window's drop target.
    bool isDropTargeted = false;
    VideoPlacement::Swipe swipe;
};

} // namespace quarl
