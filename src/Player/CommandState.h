#pragma once
// CommandState: the view state the controller's commands keep (drop marker, panels).

#include <optional>
#include <string>

namespace quarl {

// The state of the command set that the views bind to.
struct CommandState {
    // The row before which a drop into the playlist would insert; nothing hides the marker.
    std::optional<int> dropInsertIndex;
    // Raised by one whenever the playlist should scroll to the current row.
    int locateToken = 0;
    std::optional<std::string> tagEditorItemID;
    std::optional<std::string> flippedRowID;
    // Whether the last add-songs panel was cancelled or returned nothing (read by the self-test).
    bool lastAddCancelled = false;
    // The text copied in self-test mode, which never touches the desktop's clipboard.
    std::string privateClipboard;
};

} // namespace quarl
