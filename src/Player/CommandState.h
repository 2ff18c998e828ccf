#pragma once
// CommandState: what the controller's own commands keep between calls.

#include <string>

namespace quarl {

// The state of the controller's own commands.
struct CommandState {
    // The text copied in self-test mode, which never touches the desktop's clipboard.
    std::string privateClipboard;
};

} // namespace quarl
