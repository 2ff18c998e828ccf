#pragma once
// TagEditorState: the controller's tag-editor state: the item being edited and whether a save runs.

#include <optional>
#include <string>

namespace quarl {

// The controller's tag-editor state.
struct TagEditorState {
    std::optional<std::string> itemID; // the item whose editor is open (its `MediaItem::id()`)
    bool saving = false;               // a save runs; saves go one at a time
};

} // namespace quarl
