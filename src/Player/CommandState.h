#pragma once
// CommandState: the view state the controller's commands keep (tag editor, panels).

#include <optional>
#include <string>

namespace quarl {

// The state of the command set that the views bind to.
struct CommandState {
    std::optional<std::string> tagEditorItemID;
    std::optional<std::string> flippedRowID;
    // The text copied in self-test mode, which never touches the desktop's clipboard.
    std::string privateClipboard;
};

} // namespace quarl
