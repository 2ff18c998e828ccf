#pragma once
// UserPlaylistState: the playlist panel's state and the pending playlist save.

#include "System/Time/DelayTask.h"

#include <optional>
#include <string>

namespace quarl {

// What the playlist panel shows of the user playlists (ids are the playlists' UUID texts) and the
// debounced save of the playlist document.
struct UserPlaylistState {
    // The playlist shown instead of the queue; none shows the queue.
    std::optional<std::string> viewingID;
    // The playlist whose name field is open.
    std::optional<std::string> renamingID;
    // The playlist whose delete confirmation is shown.
    std::optional<std::string> asksDeleteID;
    // The save 0.4 s after the last change.
    DelayTask saveWork;
};

} // namespace quarl
