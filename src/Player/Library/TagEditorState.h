#pragma once
// TagEditorState: the tag-editor state: the item being edited and whether a save runs.

#include <optional>
#include <string>

namespace quarl {

// The tag-editor state of the library concern.
struct TagEditorState {
    std::optional<std::string> itemID; // the item whose editor is open (its `MediaItem::id()`)
    bool saving = false;               // a save runs; saves go one at a time
};

} // namespace quarl
